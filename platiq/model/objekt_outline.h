#pragma once
// Element outlines moved to outline.h; this name stays for code written
// against it.
#include "platiq/model/outline.h"
