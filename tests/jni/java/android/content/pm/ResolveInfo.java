package android.content.pm;

/** Stands in for one activity that answers an intent. */
public class ResolveInfo {}
