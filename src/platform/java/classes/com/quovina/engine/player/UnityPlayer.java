package com.quovina.engine.player;

/**
 * The engine's player class as Java code sees it: the activity that shows the game, and the way
 * to message a scene object of the engine.
 */
public final class UnityPlayer {
    /**
     * The activity that shows the game, or null. Declared as Object: the desktop has no Android
     * classes; on a device it holds an android.app.Activity.
     */
    public static volatile Object currentActivity;

    private UnityPlayer() {}

    /**
     * Calls method with text on the active scene object of that name, on the engine's main
     * thread at its next frame. Any thread may call it; it returns at once.
     */
    public static native void UnitySendMessage(String object, String method, String text);
}
