#include "level/ActiveDecoBall.h"
