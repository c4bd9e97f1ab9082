#include "level/BallMagazin.h"
