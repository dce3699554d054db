#pragma once

#include "controls/ui/RigheGriglia.h"
