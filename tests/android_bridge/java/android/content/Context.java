package android.content;

public abstract class Context {
    public static final String VIBRATOR_SERVICE = "vibrator";

    public abstract Object getSystemService(String name);

    public abstract void startActivity(Intent intent);

    public abstract String getPackageName();
}
