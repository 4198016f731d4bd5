package com.quovina.engine.player;

import android.app.Activity;
import android.content.pm.PackageManager;

/** Stands in for the engine's standard player activity (a game that is its own app). */
public class UnityPlayerActivity extends Activity {
    public UnityPlayerActivity(String packageName, PackageManager packageManager) {
        super(packageName, packageManager);
    }
}
