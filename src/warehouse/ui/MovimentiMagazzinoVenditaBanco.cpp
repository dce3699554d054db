#include "warehouse/frmMovimentiMagazzino.h"
#include "ui_frmMovimentiMagazzino.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/ui/ControlliForm.h"
#include "rules/Fedelta.h"
#include "rules/NumerazioneMovimenti.h"
#include "warehouse/ModelloRigheMovimento.h"
#include "warehouse/MovimentoMagazzino.h"
#include "warehouse/ui/VenditaBanco.h"

#include <QTimer>

#include <cmath>

namespace {

VenditaBancoMovimenti &registrata()
{
    static VenditaBancoMovimenti v;
    return v;
}

} // namespace

void RegistraVenditaBanco(const VenditaBancoMovimenti &v)
{
    registrata() = v;
}

const VenditaBancoMovimenti &VenditaBanco()
{
    return registrata();
}

// The counter sale: a staged preparation of a new sale from the workstation's defaults, one
// step per tick, so that each focus change and its field events are done before the next step.
void frmMovimentiMagazzino::VenditaBanco()
{
    m_passoVenditaBanco = ui->txtNumReg->isEnabled() ? 0 : 1;
    m_tmrVenditaBanco->start();
}

void frmMovimentiMagazzino::tmrVenditaBanco_Timer()
{
    if (const auto n = GetNuovoNumeroMovimento(m_db))
        ui->txtNumReg->setText(QString::number(*n));
    ++m_passoVenditaBanco;
    // The workstation's defaults are the window's own writing, not a change of the sale.
    const bool modificato = m_modificato;
    const auto vai = [this](QWidget *campo) {
        campo->setFocus(Qt::OtherFocusReason);
        return campo->hasFocus();
    };
    switch (m_passoVenditaBanco) {
    case 1:
        // Entering the date opens the movement of the number, or starts a new one.
        if (!vai(ui->txtDataRegistrazione) && !inStatoDati())
            txtDataRegistrazione_GotFocus();
        break;
    case 2: {
        const PredefinitiVenditaBanco p = ::VenditaBanco().predefiniti ? ::VenditaBanco().predefiniti()
                                                                       : PredefinitiVenditaBanco();
        m_legame->imposta(QStringLiteral("txtDataRegistrazione"), TestoData(QDate::currentDate()));
        ui->txtCodiceCausale->setText(p.causale);
        if (!vai(ui->txtCodiceCausale) && !inStatoDati())
            StatoDati(this, QStringLiteral("txtNumReg"), QStringLiteral("txtCodiceCausale"));
        m_modificato = modificato;
        break;
    }
    case 3: {
        const PredefinitiVenditaBanco p = ::VenditaBanco().predefiniti ? ::VenditaBanco().predefiniti()
                                                                       : PredefinitiVenditaBanco();
        // Each default written and checked as if typed: a code not in its archive is told, the
        // next field goes on.
        if (!p.causale.trimmed().isEmpty())
            (void) m_legame->verificaEAccetta(QStringLiteral("txtCodiceCausale"));
        Setta_Operatività();
        for (const auto &[campo, valore] : {std::pair{ui->txtDeposito, p.deposito},
                                            std::pair{ui->txtCodCommesso, p.commesso},
                                            std::pair{ui->txtCodiceCliente, p.cliente},
                                            std::pair{ui->txtNumeroListino, p.listino}}) {
            campo->setText(valore);
            (void) m_legame->verificaEAccetta(m_legame->nomeDi(campo));
        }
        ui->txtCodiceArticolo->clear();
        m_mov->righe().clear();
        m_modello->aggiorna();
        mostraTotali();
        IdScontrinoInviato = 0;
        m_modificato = modificato;
        break;
    }
    default:
        // Without a causal the user types one first: leaving it empty would only be refused.
        if (!ui->txtCodiceCausale->text().trimmed().isEmpty())
            ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        m_tmrVenditaBanco->stop();
        m_passoVenditaBanco = 0;
        break;
    }
}

void frmMovimentiMagazzino::TrasmettiScontrino()
{
    if (!::VenditaBanco().trasmettiScontrino) {
        avvisi().beep();
        return;
    }
    ::VenditaBanco().trasmettiScontrino(*this);
}

// After a saved receipt: the window cleared and a new sale prepared.
void frmMovimentiMagazzino::FineVenditaBanco()
{
    Azzera_Campi();
    Azzera_Campi_Inserimento();
    tornaAllaChiave();
    m_modificato = false;
    VenditaBanco();
}

QString frmMovimentiMagazzino::testoNumReg() const
{
    return ui->txtNumReg->text();
}

QString frmMovimentiMagazzino::testoDataRegistrazione() const
{
    return ui->txtDataRegistrazione->Text();
}

QString frmMovimentiMagazzino::testoValoreTotale() const
{
    return ui->txtValoreTotale->Text();
}

// F12 on the item code: the loyalty card's credit reversed on the movement, as a row of the
// reversal item with quantity 1 and the amount as a negative price.
bool frmMovimentiMagazzino::CreditoCard()
{
    if (LeggiRiferimento(m_db, QStringLiteral("Fidelity card: gestione credito card attivo")).trimmed()
            != QLatin1String("1")
        || !::VenditaBanco().creditoCard)
        return false;
    const QString articolo = LeggiRiferimento(m_db, QStringLiteral("Fidelity card: codice storno credito card"))
                                 .trimmed();
    double accumulato = 0, utilizzato = 0;
    (void) CalcolaCreditoFidelityCard(m_db,
                                      ui->txtCodiceCliente->text().trimmed(),
                                      ui->txtDataRegistrazione->Text(),
                                      accumulato,
                                      utilizzato);
    double daConfermare = 0;
    if (m_mov->nuovo() && !articolo.isEmpty())
        for (const auto &r : m_mov->righe())
            if (r.riga.articolo.trimmed().compare(articolo, Qt::CaseInsensitive) == 0)
                daConfermare -= r.riga.quantita * r.riga.importo.toDouble();
    const auto importo = ::VenditaBanco().creditoCard(*this, accumulato, std::abs(utilizzato), daConfermare);
    activateWindow();
    if (!importo)
        return true;
    ui->txtCodiceArticolo->setText(articolo);
    if (!txtCodiceArticolo_Validate())
        return true;
    ui->txtQuantità->setText(FormattaQuantita(1));
    ui->txtPrezzoUnitario->setText(
        FormattaImporto(Valuta::daDouble(-*importo), ui->txtCodValuta->text().trimmed(), true));
    AggiornaValore();
    cmdIns_Click();
    return true;
}
