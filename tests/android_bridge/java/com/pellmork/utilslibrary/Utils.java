package com.pellmork.utilslibrary;

import android.app.Activity;
import org.vorplex.test.Recorder;

/** Stand-in for the game's utility plug-in. */
public class Utils {
    public Utils() {
        Recorder.record("Utils.<init>");
    }

    public void SetActivity(Activity activity) {
        Recorder.record("Utils.SetActivity " + (activity == null ? "null" : activity.getClass().getName()));
    }
}
