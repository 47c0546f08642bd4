package org.vorplex.engine;

/**
 * Work the game posts to the interface thread (Activity.runOnUiThread). The handle is the
 * game's function; whichever of run and cancel comes first takes it, so it runs or is freed once.
 */
public final class NativeRunnable implements Runnable {
    private long handle;

    public NativeRunnable(long handle) {
        this.handle = handle;
    }

    private synchronized long take() {
        long h = handle;
        handle = 0;
        return h;
    }

    @Override
    public void run() {
        long h = take();
        if (h != 0) nativeRun(h);
    }

    /** The handle back when the post failed; 0 when the work has already run. */
    public long cancel() {
        return take();
    }

    private static native void nativeRun(long handle);
}
