#pragma once

#include "controls/ui/DialogoBase.h"

// The base of the lookups' filter windows: a fixed-size dialog whose fields show their hint in
// the message line (lblMessaggi) when they take the focus; Enter confirms, Esc does nothing
// (the window closes by OK or its close box only, which confirms nothing).
class FinestraFiltro : public DialogoBase
{
    Q_OBJECT
public:
    explicit FinestraFiltro(QWidget *parent = nullptr);

protected:
    GestoreCampi &campi() const { return *m_campi; }
    // A field of the form (after setupUi) whose hint `testo` shows on entering it.
    void suggerimento(QWidget *campo, const QString &testo);
    void messaggio(const QString &testo);
    // The last step of the constructor: field heights and link-looking labels, size, centring.
    void completa();
    virtual void conferma() = 0;
};
