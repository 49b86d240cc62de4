// The framework showcase as an app library (apps/showcase.so, `--app showcase`), built from
// showcase/ and linked against libkiro.so like an app outside the tree.
#include "shell/entry/AppEntry.h"
#include "showcase/ShowcaseAppDelegate.h"

KIRO_APP(ShowcaseAppDelegate)
