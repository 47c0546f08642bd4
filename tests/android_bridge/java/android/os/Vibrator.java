package android.os;

import org.vorplex.test.Recorder;

public class Vibrator {
    public void vibrate(long milliseconds) {
        Recorder.record("Vibrator.vibrate " + milliseconds);
    }
}
