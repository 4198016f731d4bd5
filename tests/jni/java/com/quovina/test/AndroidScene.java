package com.quovina.test;

import android.content.pm.PackageManager;
import com.quovina.engine.player.UnityPlayer;
import com.quovina.engine.player.UnityPlayerActivity;
import com.quovina.main.MainActivity;

/** Sets the player's current activity as the embedded test will find it. */
public final class AndroidScene {
    private AndroidScene() {}

    /**
     * activity: "none", "player" (the engine's standard activity) or "host" (the host's own);
     * its package has this many launcher activities, and its package manager may refuse queries.
     */
    public static void install(String activity, String packageName, int launchers, boolean queriesRefused) {
        PackageManager pm = new PackageManager(packageName, launchers, queriesRefused);
        switch (activity) {
            case "player": UnityPlayer.currentActivity = new UnityPlayerActivity(packageName, pm); break;
            case "host": UnityPlayer.currentActivity = new MainActivity(packageName, pm); break;
            default: UnityPlayer.currentActivity = null; break;
        }
    }
}
