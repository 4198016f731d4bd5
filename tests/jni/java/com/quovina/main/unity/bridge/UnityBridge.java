package com.quovina.main.unity.bridge;

import com.quovina.engine.player.UnityPlayer;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A host application's bridge class for tests: records every frame the game hands over and
 * answers the scripted commands' calls from a thread of its own, through the engine's messaging
 * to "NativeBridge"/"OnNativeMessage". Commands without a script are never answered.
 */
public class UnityBridge {
    private static final Map<String, String> payloads = new ConcurrentHashMap<>();
    private static final Map<String, String> rawReplies = new ConcurrentHashMap<>();
    private static final List<String> received = Collections.synchronizedList(new ArrayList<>());
    private static final ExecutorService answerer = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "host-answerer");
        t.setDaemon(true);
        return t;
    });
    private static final Pattern MID = Pattern.compile("\"mid\":\"([^\"]*)\"");
    private static final Pattern TYPE = Pattern.compile("\"type\":(\\d+)");
    private static final Pattern COMMAND = Pattern.compile("\"command\":\"([^\"]*)\"");
    private static volatile String answeringThread = "";

    public UnityBridge() {}

    public void receiveMessage(String frame) {
        received.add(frame);
        if (!"1".equals(find(TYPE, frame))) return;
        String mid = find(MID, frame);
        String command = find(COMMAND, frame);
        String raw = rawReplies.get(command);
        String payload = payloads.get(command);
        if (raw == null && payload == null) return;
        String reply = raw != null ? raw
                : "{\"mid\":\"" + mid + "\",\"type\":2,\"command\":\"" + command + "\",\"payload\":" + payload
                        + ",\"code\":0,\"timestamp\":" + System.currentTimeMillis() + "}";
        answerer.execute(() -> {
            answeringThread = Thread.currentThread().getName();
            UnityPlayer.UnitySendMessage("NativeBridge", "OnNativeMessage", reply);
        });
    }

    private static String find(Pattern pattern, String frame) {
        Matcher m = pattern.matcher(frame);
        return m.find() ? m.group(1) : "";
    }

    /** Answers each call of command with a type-2 frame carrying this payload (JSON text). */
    public static void reply(String command, String payload) { payloads.put(command, payload); }

    /** Answers each call of command with this text as it is. */
    public static void replyRaw(String command, String text) { rawReplies.put(command, text); }

    public static int receivedCount() { return received.size(); }

    public static String receivedAt(int index) { return received.get(index); }

    /** Returns once every answer queued so far has been handed to the engine. */
    public static void awaitAnswers() throws Exception { answerer.submit(() -> {}).get(); }

    /** The name of the thread that sent the latest answer. */
    public static String answeringThread() { return answeringThread; }

    public static void reset() {
        payloads.clear();
        rawReplies.clear();
        received.clear();
        answeringThread = "";
    }
}
