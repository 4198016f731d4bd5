#pragma once
// Certificates made at test time with the openssl command: a test certificate authority and, for
// each host name asked for, a server certificate for that name signed by it (EC P-256, valid two
// days). They live in a temporary folder that goes with the object.
//
//   QvnTest::TestCertificates certs({"resource.test", "other.test"});
//   ASSERT_TRUE(certs.Made()) << certs.Output();
//   httplib::SSLServer server(certs.CertPath("resource.test").c_str(), certs.KeyPath("resource.test").c_str());
//   // clients trust certs.CaPath()
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace QvnTest {

class TestCertificates {
public:
    explicit TestCertificates(const std::vector<std::string>& hostNames) {
        char pattern[] = "/tmp/qvn_certs_XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            _output = "cannot make a temporary folder";
            return;
        }
        _dir = pattern;
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        std::string script = "cd '" + _dir.string() + "' && { openssl req -x509" + ec +
                             " -keyout ca.key -out ca.pem -days 2 -subj /CN=Qvn-Test-CA"
                             " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign";
        for (const std::string& n : hostNames) {
            script += " && openssl req" + ec + " -keyout " + n + ".key -out " + n + ".csr -subj /CN=" + n +
                      " && printf 'subjectAltName=DNS:" + n + "\\nextendedKeyUsage=serverAuth\\n' > " + n + ".ext" +
                      " && openssl x509 -req -in " + n + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out " +
                      n + ".pem -extfile " + n + ".ext";
        }
        script += "; } > openssl.log 2>&1";
        _made = std::system(script.c_str()) == 0;
        std::ifstream log(_dir / "openssl.log");
        _output.assign(std::istreambuf_iterator<char>(log), {});
    }
    ~TestCertificates() {
        std::error_code ignored;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ignored);
    }
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // True when every certificate was made; Output() holds what openssl said.
    bool Made() const { return _made; }
    const std::string& Output() const { return _output; }

    std::string CaPath() const { return (_dir / "ca.pem").string(); }
    std::string CertPath(const std::string& hostName) const { return (_dir / (hostName + ".pem")).string(); }
    std::string KeyPath(const std::string& hostName) const { return (_dir / (hostName + ".key")).string(); }

private:
    std::filesystem::path _dir;
    bool _made = false;
    std::string _output;
};

}  // namespace QvnTest
