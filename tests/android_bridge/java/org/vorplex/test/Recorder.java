package org.vorplex.test;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;

/** What the stand-ins were called with, for the bridge's tests to read back. */
public final class Recorder {
    private static final List<String> lines = new ArrayList<>();
    private static final List<WeakReference<Object>> tracked = new ArrayList<>();
    /** The stand-in activity's interface thread. */
    public static final ExecutorService ui = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "ui");
        t.setDaemon(true);
        return t;
    });

    private Recorder() {}

    public static synchronized void record(String line) {
        lines.add(line + " [" + Thread.currentThread().getName() + "]");
    }

    /** Every line since the last take, one per call, oldest first. */
    public static synchronized String take() {
        String all = String.join("\n", lines);
        lines.clear();
        return all;
    }

    /** Objects that crossed the bridge, to see whether the native side still holds them. */
    public static synchronized void track(Object o) {
        if (o != null) tracked.add(new WeakReference<>(o));
    }

    public static int aliveAfterCollection() throws InterruptedException {
        for (int i = 0; i < 5; ++i) {
            System.gc();
            Thread.sleep(20);
        }
        synchronized (Recorder.class) {
            int alive = 0;
            for (WeakReference<Object> w : tracked)
                if (w.get() != null) ++alive;
            tracked.clear();
            return alive;
        }
    }

    /** Waits until the interface thread has run everything posted so far. */
    public static void drainUi() throws Exception {
        ui.submit(() -> {}).get(5, TimeUnit.SECONDS);
    }

    /** Whether a live Java thread has this name (attached native threads are named). */
    public static boolean threadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.getName().equals(name) && t.isAlive()) return true;
        return false;
    }

    /** A method that throws, as a platform call can. */
    public static String fail(String message) {
        throw new IllegalStateException(message);
    }

    /** Text round trip, to see that any character crosses intact. */
    public static String echo(String text) {
        record("Recorder.echo " + text);
        return text;
    }

    public static String threadName() {
        return Thread.currentThread().getName();
    }
}
