#include "host_channels.h"
