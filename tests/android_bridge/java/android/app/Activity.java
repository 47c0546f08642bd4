package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Vibrator;
import org.vorplex.test.Recorder;

/** Stand-in: the calls the game makes on its activity, recorded. */
public class Activity extends Context {
    @Override
    public Object getSystemService(String name) {
        Recorder.record("Activity.getSystemService " + name);
        return Context.VIBRATOR_SERVICE.equals(name) ? new Vibrator() : null;
    }

    @Override
    public void startActivity(Intent intent) {
        Recorder.record("Activity.startActivity " + intent);
    }

    @Override
    public String getPackageName() {
        return "com.pellmork.vorplex";
    }

    /** As on a phone, the work runs later on the interface thread. */
    public final void runOnUiThread(Runnable action) {
        Recorder.record("Activity.runOnUiThread");
        Recorder.ui.execute(action);
    }
}
