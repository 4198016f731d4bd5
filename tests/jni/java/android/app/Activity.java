package android.app;

import android.content.pm.PackageManager;

/** Stands in for the Android activity: its package name and package manager. */
public class Activity {
    private final String packageName;
    private final PackageManager packageManager;

    protected Activity(String packageName, PackageManager packageManager) {
        this.packageName = packageName;
        this.packageManager = packageManager;
    }

    public String getPackageName() { return packageName; }

    public PackageManager getPackageManager() { return packageManager; }
}
