package com.quovina.main;

import android.app.Activity;
import android.content.pm.PackageManager;

/** Stands in for the host application's own activity, which embeds the game view. */
public class MainActivity extends Activity {
    public MainActivity(String packageName, PackageManager packageManager) {
        super(packageName, packageManager);
    }
}
