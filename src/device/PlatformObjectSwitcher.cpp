#include "device/PlatformObjectSwitcher.h"

void PlatformObjectSwitcher::Start() {
    if (auto ios = objectForIOS.lock(); ios && ios->IsAlive()) ios->SetActive(false);
    if (auto android = objectForAndroid.lock(); android && android->IsAlive()) android->SetActive(true);
}
