#pragma once

#include "lookup/ui/CampiGruppo.h"
#include "production/StampeDistinte.h"

#include <QObject>

class GestoreCampi;
class QLabel;
class QStatusBar;
class QLineEdit;
class QWidget;

// The goods group, sub-group and bill-code range of the prints of many bills, wired on the
// fields of the window's form (found by name): lookups on F4 and on the captions, the checks
// on leaving, the status hints of the window that shows it.
class PannelloDistinte final : public QObject
{
    Q_OBJECT

public:
    enum class Finestra { Valorizzata, Scalare, Listini };

    PannelloDistinte(QWidget *finestra, GestoreCampi &campi, Finestra tipo);

    // The four codes as typed and the two group descriptions.
    SelezioneStampaDistinte selezione() const;

    // The window's status bar: its first panel shows the field hints and the run's progress.
    static QLabel *PrimoPannello(QStatusBar *stato);
    static AvanzamentoDistinte Avanzamento(QLabel *pannello);
    // The valuation and unload kinds of "cmbTipoValorizzazione" and "cmbTipoScarico", at their
    // first entry (the price lists are not offered).
    static void RiempiTipi(QWidget *finestra);
    // The two kinds and the four valuation ticks of a window that has them under the same names.
    static OpzioniStampaValorizzata Opzioni(QWidget *finestra);
    static void MostraOpzioni(QWidget *finestra, const OpzioniStampaValorizzata &o);
    // What a print run ended in, told the user: true when printed.
    static bool Esito(const EsitoDistinte &esito, QWidget *finestra);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *m_gruppo;
    QLineEdit *m_sottogruppo;
    QLineEdit *m_daCodice;
    QLineEdit *m_aCodice;
    QWidget *m_etichettaGruppo;
    QWidget *m_etichettaSottogruppo;
    CampiGruppo m_campiGruppo;
};
