#include "core/Sessione.h"

Sessione& Sessione::corrente()
{
    static Sessione s;
    return s;
}
