package org.vorplex.engine;

import android.app.Activity;

/** Stand-in for the engine's player activity: only the field the game reads. */
public class PlayerActivity extends Activity {
    public static Activity currentActivity = new Activity();
}
