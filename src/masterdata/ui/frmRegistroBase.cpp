/*
 * Binds the general data window to one registry: the constructor takes the engine and the lookup
 * for it from Registri, and the key overrides pass the same registry on, so that format, check and
 * acceptance follow one set of rules.
 */
#include "masterdata/ui/frmRegistroBase.h"

#include <QAction>

frmRegistroBase::frmRegistroBase(const QString &nomeFinestra,
                                 const QString &didascalia,
                                 Registri::Registro registro,
                                 std::function<StampaRegistri::Stampa()> stampa,
                                 QWidget *parent)
    : frmAnagraficaBase(nomeFinestra, didascalia, Registri::motore(registro), parent)
    , m_registro(registro)
    , m_stampa(std::move(stampa))
{
    motore().titoloErrori = didascalia;
    ricercaChiave(Registri::ricerca(registro));
    // Tests the member because the parameter has been moved from; an empty function hides the
    // print tool.
    strumento(QStringLiteral("mnuStampa"))->setVisible(bool(m_stampa));
}

void frmRegistroBase::Stampa()
{
    if (m_stampa)
        (void) StampaRegistri::stampa(motore().db(), m_stampa(), this);
}

QString frmRegistroBase::formattaChiave(const QString &testo) const
{
    return Registri::formattaCodice(m_registro, testo);
}

bool frmRegistroBase::verificaChiave(const QString &chiave)
{
    return Registri::verificaCodice(m_registro, chiave);
}

bool frmRegistroBase::chiaveAccettabile(const QString &chiave) const
{
    return Registri::codiceAccettabile(m_registro, chiave);
}
