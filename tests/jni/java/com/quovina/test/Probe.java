package com.quovina.test;

import com.quovina.engine.player.UnityPlayer;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

/** What the JNI seam's tests call: constructors, overloads, every value kind, failures. */
public class Probe {
    public static final boolean FLAG = true;
    public static final int NUMBER = -7;
    public static final long BIG = 1L << 40;
    public static final float RATIO = 0.25f;
    public static final double PRECISE = 1e-300;
    public static final char LETTER = 'Q';
    public static final String TEXT = "h\u00e9llo \u4e16\u754c \ud83d\ude00 nul\u0000end";
    public static final Object NOTHING = null;
    public static Probe shared = new Probe("shared");
    public int notStatic;

    private static final List<WeakReference<Object>> handedOut = new ArrayList<>();

    private final String label;

    public Probe() { this("unnamed"); }

    public Probe(String label) { this.label = label; }

    public Probe(int n) { this.label = "n=" + n; }

    public Probe(Token token) { this.label = "token " + token.value(); }

    public String label() { return label; }

    public static String echo(String text) { return text; }

    public static int length(String text) { return text.length(); }

    public static String kind(Object o) { return "Object"; }

    public static String kind(CharSequence s) { return "CharSequence"; }

    public static String kind(String s) { return "String"; }

    public static String kind(Token t) { return "Token"; }

    public static String kind(int i) { return "int"; }

    public static String kind(long l) { return "long"; }

    public static String kind(boolean b) { return "boolean"; }

    public static String kind(float f) { return "float"; }

    public static String kind(double d) { return "double"; }

    public static long sum(int a, long b, float c, double d) { return a + b + (long) c + (long) d; }

    public static boolean not(boolean b) { return !b; }

    public static short small() { return (short) -3; }

    public static byte tiny() { return (byte) 0x7f; }

    public static Object nothing() { return null; }

    public static void fail(String message) { throw new IllegalStateException(message); }

    public static void failWithoutMessage() { throw new UnsupportedOperationException(); }

    /** A fresh token, watched so that its collection can be seen. */
    public static Token token(int value) {
        Token t = new Token(value);
        synchronized (handedOut) { handedOut.add(new WeakReference<>(t)); }
        return t;
    }

    /** How many tokens handed out are still reachable after a full collection. */
    public static int reachableTokens() {
        System.gc();
        int n = 0;
        synchronized (handedOut) {
            for (WeakReference<Object> r : handedOut)
                if (r.get() != null) n++;
            return n;
        }
    }

    public static void forgetTokens() {
        synchronized (handedOut) { handedOut.clear(); }
    }

    /** Messages a scene object from a Java thread of its own and waits until it has sent. */
    public static void sendFromThread(String object, String method, String text) throws InterruptedException {
        Thread t = new Thread(() -> UnityPlayer.UnitySendMessage(object, method, text), "probe-sender");
        t.start();
        t.join();
    }

    /** The threads the VM knows, attached native threads among them. */
    public static int threadCount() { return Thread.getAllStackTraces().size(); }
}
