/*
 * Lets one window class serve several small registries by taking its variable parts from a
 * RegoleRegistro. The constructor gets the engine from the rules and sets up lookup and print; the
 * overrides consult the same rules later and use a default where one is unset. The motore function
 * has no default and must be set.
 */
#include "controls/ui/frmRegistroBase.h"

#include "core/Avvisi.h"

#include <QAction>

// The base is initialised first, so regole.motore() runs while the parameter still holds the
// rules; after the move the body must use m_regole.
frmRegistroBase::frmRegistroBase(const QString &nomeFinestra,
                                 const QString &didascalia,
                                 RegoleRegistro regole,
                                 QWidget *parent)
    : frmAnagraficaBase(nomeFinestra, didascalia, regole.motore(), parent)
    , m_regole(std::move(regole))
{
    motore().titoloErrori = didascalia;
    ricercaChiave(m_regole.cerca);
    strumento(QStringLiteral("mnuStampa"))->setVisible(bool(m_regole.stampa));
}

void frmRegistroBase::Stampa()
{
    if (m_regole.stampa)
        m_regole.stampa(motore().db(), this);
}

QString frmRegistroBase::formattaChiave(const QString &testo) const
{
    return m_regole.formatta ? m_regole.formatta(testo) : testo.trimmed();
}

bool frmRegistroBase::verificaChiave(const QString &chiave)
{
    if (chiaveAccettabile(chiave))
        return true;
    avvisi().beep();
    return false;
}

bool frmRegistroBase::chiaveAccettabile(const QString &chiave) const
{
    return m_regole.accettabile ? m_regole.accettabile(chiave) : !chiave.trimmed().isEmpty();
}

bool frmRegistroBase::verificaObbligatori()
{
    return m_regole.richiesti.isEmpty() ? frmAnagraficaBase::verificaObbligatori()
                                        : verificaRichiesti(m_regole.richiesti);
}
