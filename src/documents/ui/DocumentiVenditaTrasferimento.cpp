// The document window's rows given to and taken from other row grids by dragging.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/frmImportaDaExcel.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "controls/ui/TrascinamentoRighe.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "documents/DocumentoVendita.h"
#include "documents/TrasferimentoRighe.h"
#include "documents/frmTrasferimentoRigheArticoli.h"

#include <QMenu>

// Must run before the menu or the end of a transfer is handled, since both use m_trascinamento
// without testing it.
void frmDocumentiVendita::preparaTrasferimento()
{
    m_trascinamento = new GrigliaTrasferimento(ui->vsMovimenti, this, [this](SorgenteTrasferimento &sorgente) {
        // Rows go only into a document open for changes.
        if (!inStatoDati()) {
            avvisi().beep();
            return;
        }
        frmTrasferimentoRigheArticoli::apri(sorgente, *this, this);
    });
}

// Adds the transfer entries first and closes them with a separator, so the caller must add its own
// entries after this call.
void frmDocumentiVendita::vociTrasferimento(QMenu &menu)
{
    m_trascinamento->vociMenu(menu);
    menu.addSeparator();
}

// Gives the document's rows in their order, each converted to the neutral form that the other
// grids understand; the document isn't changed.
QList<RigaTrasferimento> frmDocumentiVendita::righeDaTrasferire() const
{
    QList<RigaTrasferimento> righe;
    for (const RigaDocumento &r : m_doc->righe())
        righe << RigaTrasferimentoDaDocumento(r);
    return righe;
}

void frmDocumentiVendita::trasferimentoConcluso()
{
    m_trascinamento->arma(false);
}

// The row typed into the row fields as a user would, then inserted by the insert command.
void frmDocumentiVendita::inserisciRigaTrasferita(const RigaTrasferimento &r, bool conPrezzi)
{
    // Tested again for each row, as the rows arrive one call at a time after the drop was
    // accepted.
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    // Stays raised through the article's check and the insert command, so every exit from here on
    // must lower it.
    Fase_CaricaRighe = true;
    // Drops what an earlier row left behind, so the transferred one starts as a new row.
    m_rigoCaricatoPerVariazione = false;
    m_codiceEntrata.clear();
    ui->txtCodiceArticolo->setText(r.codice.trimmed());
    // The article is checked before the other fields are filled, so that the transferred values
    // overwrite whatever the check puts in them. A refused article clears the fields and the row
    // is skipped.
    if (!txtCodiceArticolo_Validate()) {
        Azzera_Campi_Inserimento();
        Fase_CaricaRighe = false;
        return;
    }
    ui->txtDescrizioneArticolo->setText(r.descrizione);
    ui->txtUnitaMisura->setText(r.unitaMisura);
    ui->txtQuantita->setText(FormattaQuantita(r.quantita));
    // Without prices, these fields and the current row's weights, volume and multiplier stay as
    // the article's check left them.
    if (conPrezzi) {
        ui->txtPrezzoUnitario->setText(FormattaNumero(r.prezzo, 5));
        ui->txtCodiceIva->setText(r.codiceIva);
        ui->txt1Sconto->setText(FormattaNumero(r.sconto1));
        ui->txt2Sconto->setText(FormattaNumero(r.sconto2));
        m_rigaInCorso.moltiplicatore = r.moltiplicatore;
        m_rigaInCorso.pesoNetto = r.pesoNetto;
        m_rigaInCorso.pesoLordo = r.pesoLordo;
        m_rigaInCorso.volume = r.volume;
        ui->txtContropartita->setText(r.contropartita);
    }
    ui->txtLotto->setText(r.lotto);
    ui->txtLibero2->setText(r.libero2);
    ui->txtLibero3->setText(r.libero3);
    ui->txtDescrizioneArticolo2->setText(r.descrizione2);
    if (m_doc->tipo().dataEvasioneObbligatoria && !r.descrittiva()) {
        // The first valid date wins: the header's date 10 May beats the row's 3 May; without the
        // header's, 3 May is used, and without both, the document's own date.
        const QDate consegna = ui->txtDataDDT->data();
        const QDate data = consegna.isValid()         ? consegna
                           : r.dataEvasione.isValid() ? r.dataEvasione
                                                      : ui->txtDataDoc->data();
        ui->txtDataEvasione->setText(TestoData(data));
    }
    cmdIns_Click();
    Fase_CaricaRighe = false;
}

void frmDocumentiVendita::ImportaDaExcel()
{
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    (void) frmImportaDaExcel::apri(*this, DocVe(), this);
}
