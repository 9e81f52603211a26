#include "ui/app/theme.h"
