package android.content;

import java.util.Set;
import java.util.TreeSet;

/** Stands in for the Android intent: an action, categories and a package. */
public class Intent {
    private final String action;
    private final Set<String> categories = new TreeSet<>();
    private String packageName;

    public Intent(String action) { this.action = action; }

    public Intent addCategory(String category) {
        categories.add(category);
        return this;
    }

    public Intent setPackage(String packageName) {
        this.packageName = packageName;
        return this;
    }

    public String getAction() { return action; }

    public Set<String> getCategories() { return categories; }

    public String getPackage() { return packageName; }
}
