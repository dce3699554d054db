// The document window's withholding tax, pension fund and mandatory checks.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/PercorsoPagine.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"
#include "documents/CampiObbligatori.h"
#include "documents/DocumentoVendita.h"
#include "documents/RitenuteDocumento.h"
#include "documents/frmDocumentiVenditaRitAcc.h"
#include "documents/frmDocumentiVenditaRitAccFE.h"

#include <QtGlobal>

// Ties the advance field to two withholding dialogs and runs the mandatory checks on the document.
// F4 opens the e-invoice withholdings, kept in the header; F5 opens a single withholding with an
// optional pension fund, whose amounts go into the advance fields. The rates of the second dialog
// live as text in txtRif and txtAnnota, and the Get methods read them back from there to propose
// them again. Neither dialog changes the document unless it is confirmed.
void frmDocumentiVendita::preparaRitenute()
{
    m_campi->alFocus(ui->txtAcconto, [] {
        MessaggioBarraStato(
            QStringLiteral(" Digitare l'acconto versato dal cliente (F4 per indicare eventuali Ritenute)"));
    });
    connect(ui->txtAcconto, &BoxNumerico::KeyDown, this, [this](int *codice, int shift) {
        txtAcconto_KeyDown(*codice, shift);
    });
}

void frmDocumentiVendita::txtAcconto_KeyDown(int codice, int shift)
{
    // When the lowest bit of the mask is set neither key opens a dialog.
    if (shift & 1)
        return;
    if (codice == Qt::Key_F4)
        ritenuteFatturaElettronica();
    else if (codice == Qt::Key_F5)
        ritenutaECassaPrevidenza();
}

// The leading :: reaches the free function that parses the text; without it the name would find
// this member, which takes no argument. The five methods below follow the same pattern, so the
// field's text is the only source of these values.
double frmDocumentiVendita::GetPercentualeRitenutaDaRif() const
{
    return ::GetPercentualeRitenutaDaRif(ui->txtRif->text());
}

QString frmDocumentiVendita::GetTipoRitenutaDaRif() const
{
    return ::GetTipoRitenutaDaRif(ui->txtRif->text());
}

QString frmDocumentiVendita::GetCausalePagamentoDaRif() const
{
    return ::GetCausalePagamentoDaRif(ui->txtRif->text());
}

QString frmDocumentiVendita::GetTipoDistintaRSM() const
{
    return ::GetTipoDistintaRSM(ui->txtRif->text());
}

double frmDocumentiVendita::GetPercentualeCassaPrevDaAnn() const
{
    return ::GetPercentualeCassaPrevDaAnn(ui->txtAnnota->text());
}

Valuta frmDocumentiVendita::GetImponibileCassaPrevDaAnn() const
{
    return ::GetImponibileCassaPrevDaAnn(ui->txtAnnota->text());
}

// Two withholdings with their e-invoice type and causal, kept in the header.
void frmDocumentiVendita::ritenuteFatturaElettronica()
{
    if (!inStatoDati())
        return;
    const TestataDocumento &t = m_doc->documento().testata;
    frmDocumentiVenditaRitAccFE f(this);
    // The dialog gets a function rather than a number, so the taxable amount is summed from the
    // totals whenever it asks: VAT slots of 100 and 50 give 150.
    f.imposta(t.valuta, t.ritenute, [this] {
        double netto = 0;
        for (const SlotIvaDocumento &s : m_doc->totali().tabella)
            netto += s.imponibile3;
        return netto;
    });
    f.exec();
    if (!f.premutoOk)
        return;
    // Stored before calcolaTotali, so that the recalculation already works with the new
    // withholdings.
    m_doc->testata().ritenute = f.Ritenute;
    m_modificato = true;
    if (m_doc->calcolaTotali())
        mostraTotali();
}

// One withholding into the advance and, when the company keeps it, the pension fund into the
// second advance; their rates go into the tags of the reference and annotation texts.
void frmDocumentiVendita::ritenutaECassaPrevidenza()
{
    if (!inStatoDati())
        return;
    const QString valuta = m_doc->documento().testata.valuta;
    frmDocumentiVenditaRitAcc::Valori v;
    v.valuta = valuta;
    v.imponibile = ImponibileRitenutaProposto(m_doc->totali());
    v.percentuale = GetPercentualeRitenutaDaRif();
    // A rate in the reference text wins; 0 means none was found there, and the standard one is
    // proposed instead. That standard is rewritten below with the rate confirmed in the dialog.
    if (v.percentuale == 0)
        v.percentuale = PercentualeRitenutaStandard(m_db);
    v.tipo = GetTipoRitenutaDaRif();
    v.causale = GetCausalePagamentoDaRif();
    v.cassaPrevidenza = GestioneCassaPrevidenza(m_db);
    // The same flag is tested again after the dialog, so without the pension fund the second
    // advance and the annotations are neither read nor overwritten.
    if (v.cassaPrevidenza) {
        v.imponibileCassa = GetImponibileCassaPrevDaAnn();
        v.percentualeCassa = GetPercentualeCassaPrevDaAnn();
        v.totaleCassa = MyCcur(ui->txtAcconto2->Text());
    }
    frmDocumentiVenditaRitAcc f(this);
    f.imposta(v);
    f.exec();
    if (!f.premutoOk)
        return;
    ui->txtAcconto->setText(FormattaImporto(f.TotaleRitenuta, valuta));
    // This text is what the Get...DaRif methods parse the next time, so its format and their
    // parsing must change together.
    ui->txtRif->setText(TestoRiferimentoRitenuta(f.PercentualeRitenuta, f.tipologiaRitenuta, f.causalePagamento));
    // A failed write is only logged: the withholding already entered in the window is kept.
    if (!ScriviPercentualeRitenutaStandard(m_db, f.PercentualeRitenuta))
        qWarning("The standard withholding percentage was not written");
    if (v.cassaPrevidenza) {
        ui->txtAcconto2->setText(FormattaImporto(f.TotaleCassaPrev, valuta));
        ui->txtAnnota->setText(TestoAnnotazioniCassaPrev(f.ImponibileCassaPrev, f.PercentualeCassaPrev));
    }
    m_modificato = true;
    // The totals follow when the focus leaves the advance, as after typing it.
}

bool frmDocumentiVendita::Verifica_campi_obbligatori()
{
    // The context starts from the database and the document; the lines below add what only the
    // window knows, namely the batch settings and the state of the start date field.
    ContestoObbligatori c = LeggiContestoObbligatori(m_db, *m_doc);
    c.noPrompt = noPrompt;
    c.registro = RegistroElaborazione;
    // In the window the different start date is asked for exactly when its field is enabled.
    const QWidget *inizio = controlloPerNome(this, QStringLiteral("txtInizioScadenza"));
    // Can only relax the rule: a date that was not required stays so, and a missing or disabled
    // field drops the requirement.
    c.inizioScadenzaRichiesta = c.inizioScadenzaRichiesta && inizio && inizio->isEnabled();
    const EsitoObbligatori e = VerificaCampiObbligatori(m_doc->documento(), c);
    // Done before the result is tested, so the exchange rate shows 1 even when another field fails
    // the check. The generic property is used because the search by name returns a plain QWidget.
    if (e.cambioAUno)
        if (QWidget *cambio = controlloPerNome(this, QStringLiteral("txtCambio")))
            cambio->setProperty("text", FormattaCambio(1));
    if (e.ok)
        return true;
    // A field name not found in the window skips the focus steps, but the check still fails.
    if (QWidget *campo = controlloPerNome(this, e.campo)) {
        if (e.attivaCampo)
            ColoraControlliAttivi(campo);
        // Enabling the field and bringing its page forward come before setFocus, because Qt does
        // not give the focus to a disabled widget or at once to a hidden one.
        MostraPagineDi(campo);
        campo->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(campo);
    }
    return false;
}
