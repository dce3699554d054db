#pragma once

#include "printing/InterfacciaStampa.h"

// The print engine's mail path through the program's composer.
class PostaProgramma final : public PostaStampa
{
public:
    void inviaDirettamente(const MessaggioEmail &m) override;
    void componi(const MessaggioEmail &m) override;
    // The own sender has read the attachments when its window closes; the desktop's mail
    // program reads them later.
    bool allegatiLettiAlRitorno() const override { return m_ultimoPercorso == 2; }

private:
    int m_ultimoPercorso = 0;
};
