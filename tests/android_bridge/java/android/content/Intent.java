package android.content;

import android.net.Uri;
import java.util.ArrayList;
import java.util.List;
import org.vorplex.test.Recorder;

/** Stand-in: keeps what the game puts in, and prints it for the recorder. */
public class Intent {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

    private String action;
    private String type;
    private Uri data;
    private Intent target;
    private CharSequence title;
    private final List<String> extras = new ArrayList<>();

    public Intent() {}

    public Intent(String action, Uri uri) {
        this.action = action;
        this.data = uri;
    }

    public Intent setAction(String action) {
        Recorder.record("Intent.setAction " + action);
        this.action = action;
        return this;
    }

    public Intent setType(String type) {
        Recorder.record("Intent.setType " + type);
        this.type = type;
        return this;
    }

    public Intent putExtra(String name, String value) {
        Recorder.record("Intent.putExtra " + name + " = " + value);
        Recorder.track(value);
        extras.add(name + "=" + value);
        return this;
    }

    public Intent putExtra(String name, CharSequence value) {
        Recorder.record("Intent.putExtra(CharSequence) " + name + " = " + value);
        extras.add(name + "=" + value);
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Recorder.record("Intent.createChooser " + title);
        Intent chooser = new Intent();
        chooser.action = "android.intent.action.CHOOSER";
        chooser.target = target;
        chooser.title = title;
        return chooser;
    }

    @Override
    public String toString() {
        StringBuilder b = new StringBuilder("Intent{");
        b.append(action);
        if (type != null) b.append(" type=").append(type);
        if (data != null) b.append(" data=").append(data);
        for (String e : extras) b.append(' ').append(e);
        if (title != null) b.append(" title=").append(title);
        if (target != null) b.append(" target=").append(target);
        return b.append('}').toString();
    }
}
