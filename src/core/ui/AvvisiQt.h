#pragma once

#include "core/Avvisi.h"

#include <functional>

// The program's Avvisi: QMessageBox, QApplication::beep, the override cursor, and the status
// band of the main window through a callback the main window sets.
class AvvisiQt final : public Avvisi
{
public:
    void messaggio(const QString &testo, const QString &titolo, Icona icona) override;
    Risposta domanda(
        const QString &testo, const QString &titolo, Pulsanti pulsanti, Icona icona, Risposta predefinita) override;
    void beep() override;
    void cursoreAttesa(bool attivo) override;
    void barraStato(const QString &testo) override;

    std::function<void(const QString &)> alCambioBarraStato;

private:
    bool m_attesa = false;
};
