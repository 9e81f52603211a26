#include "ui/widgets/asset_images.h"
