package android.widget;

import android.content.Context;
import org.vorplex.test.Recorder;

public class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    private final CharSequence text;

    private Toast(CharSequence text) {
        this.text = text;
    }

    public static Toast makeText(Context context, CharSequence text, int duration) {
        Recorder.record("Toast.makeText " + (context == null ? "null" : context.getClass().getName())
                + " \"" + text + "\" " + duration);
        Toast t = new Toast(text);
        Recorder.track(t);
        Recorder.track(text);
        return t;
    }

    public void show() {
        Recorder.record("Toast.show \"" + text + "\"");
    }
}
