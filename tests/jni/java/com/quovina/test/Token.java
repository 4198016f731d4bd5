package com.quovina.test;

/** A small object handed out to native code. */
public class Token {
    private final int value;

    Token(int value) { this.value = value; }

    public int value() { return value; }
}
