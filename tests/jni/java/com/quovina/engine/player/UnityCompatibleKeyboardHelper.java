package com.quovina.engine.player;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * A host application's keyboard helper for tests: records every call, answers the scripted
 * height and visibility, refuses the method named by script(), and acknowledges to
 * "KeyboardBridgeGO" from a thread of its own once a change has taken effect.
 */
public class UnityCompatibleKeyboardHelper {
    private static final UnityCompatibleKeyboardHelper instance = new UnityCompatibleKeyboardHelper();
    private static final List<String> calls = new ArrayList<>();
    private static final ExecutorService acknowledger = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "keyboard-acknowledger");
        t.setDaemon(true);
        return t;
    });
    private static int height;
    private static int cachedHeight;
    private static boolean visible;
    private static String refused = "";
    private static boolean positionUnlocked;
    private static boolean maintainOff;

    private UnityCompatibleKeyboardHelper() {}

    public static UnityCompatibleKeyboardHelper getInstance() { return instance; }

    private static synchronized void record(String method, String arguments) {
        if (method.equals(refused)) throw new IllegalStateException(method + " refused");
        calls.add(method + "(" + arguments + ")");
    }

    private static void acknowledge(String receiver) {
        acknowledger.execute(() -> UnityPlayer.UnitySendMessage("KeyboardBridgeGO", receiver, ""));
    }

    public void disableKeyboardAutoHideUnityCompatible() {
        record("disableKeyboardAutoHideUnityCompatible", "");
        acknowledge("OnPositionLockEnabled");
    }

    public void enableKeyboardAutoHide() {
        record("enableKeyboardAutoHide", "");
        acknowledge("OnKeyboardAutoHideEnabled");
    }

    public void disableKeyboardAutoHide() { record("disableKeyboardAutoHide", ""); }

    public int getKeyboardHeight() {
        record("getKeyboardHeight", "");
        synchronized (UnityCompatibleKeyboardHelper.class) { return height; }
    }

    public int getCachedKeyboardHeight() {
        record("getCachedKeyboardHeight", "");
        synchronized (UnityCompatibleKeyboardHelper.class) { return cachedHeight; }
    }

    public boolean isKeyboardVisible() {
        record("isKeyboardVisible", "");
        synchronized (UnityCompatibleKeyboardHelper.class) { return visible; }
    }

    public static void hideKeyboard() { record("hideKeyboard", ""); }

    public static void showKeyboard() { record("showKeyboard", ""); }

    public static void refreshKeyboardInputConnection() { record("refreshKeyboardInputConnection", ""); }

    public static void setAutocapitalizationNone() { record("setAutocapitalizationNone", ""); }

    public static void setThirdPartyKeyboardAllowed(boolean allowed) {
        record("setThirdPartyKeyboardAllowed", String.valueOf(allowed));
    }

    public static synchronized void lockKeyboardPosition(boolean enable) {
        record("lockKeyboardPosition", String.valueOf(enable));
        positionUnlocked = !enable;
        acknowledgeUnlockOnceBothOff();
    }

    public static synchronized void enableKeyboardMaintainOnFocusLoss(boolean enable) {
        record("enableKeyboardMaintainOnFocusLoss", String.valueOf(enable));
        maintainOff = !enable;
        acknowledgeUnlockOnceBothOff();
    }

    private static void acknowledgeUnlockOnceBothOff() {
        if (!positionUnlocked || !maintainOff) return;
        positionUnlocked = false;
        maintainOff = false;
        acknowledge("OnPositionLockDisabled");
    }

    // ---- for the tests ----

    public static synchronized void script(int keyboardHeight, int cachedKeyboardHeight, boolean keyboardVisible,
            String refusedMethod) {
        height = keyboardHeight;
        cachedHeight = cachedKeyboardHeight;
        visible = keyboardVisible;
        refused = refusedMethod;
    }

    /** The calls so far, one a line, and forgets them. */
    public static synchronized String takeCalls() {
        String text = String.join("\n", calls);
        calls.clear();
        return text;
    }

    /** Returns once every acknowledgement queued so far has been handed to the engine. */
    public static void awaitAcknowledgements() throws Exception { acknowledger.submit(() -> {}).get(); }

    public static synchronized void reset() {
        script(0, 0, false, "");
        calls.clear();
        positionUnlocked = false;
        maintainOff = false;
    }
}
