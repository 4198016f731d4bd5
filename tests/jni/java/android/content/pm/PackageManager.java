package android.content.pm;

import android.content.Intent;
import java.util.ArrayList;
import java.util.List;

/**
 * Stands in for the Android package manager of one package that has a given number of launcher
 * activities: only the launcher query for that package finds them.
 */
public class PackageManager {
    private static volatile String lastQuery = "";
    private final String packageName;
    private final int launchers;
    private final boolean refuses;

    public PackageManager(String packageName, int launchers, boolean refuses) {
        this.packageName = packageName;
        this.launchers = launchers;
        this.refuses = refuses;
    }

    public List<ResolveInfo> queryIntentActivities(Intent intent, int flags) {
        lastQuery = intent.getAction() + " " + intent.getCategories() + " " + intent.getPackage() + " " + flags;
        if (refuses) throw new SecurityException("package queries are not allowed");
        List<ResolveInfo> found = new ArrayList<>();
        boolean launcherQuery = "android.intent.action.MAIN".equals(intent.getAction())
                && intent.getCategories().contains("android.intent.category.LAUNCHER")
                && packageName.equals(intent.getPackage());
        for (int i = 0; launcherQuery && i < launchers; i++) found.add(new ResolveInfo());
        return found;
    }

    /** The latest query: action, categories, package and flags. */
    public static String lastQuery() { return lastQuery; }
}
