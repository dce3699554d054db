// The movement window's rows given to and taken from other row grids by dragging.
#include "warehouse/frmMovimentiMagazzino.h"
#include "ui_frmMovimentiMagazzino.h"

#include "controls/frmImportaDaExcel.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TrascinamentoRighe.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "warehouse/MovimentoMagazzino.h"

#include <QMenu>

// A transfer is opened only while the window is in its data state; otherwise, or when the opening
// fails, the user hears a beep.
void frmMovimentiMagazzino::preparaTrasferimento()
{
    // The transfer list lives with the document windows: opened through the hook they install.
    m_trascinamento = new GrigliaTrasferimento(ui->vsMovimenti, this, [this](SorgenteTrasferimento &sorgente) {
        if (!inStatoDati() || !GrigliaTrasferimento::apriTrasferimento(sorgente, *this, this))
            avvisi().beep();
    });
}

void frmMovimentiMagazzino::vociTrasferimento(QMenu &menu)
{
    m_trascinamento->vociMenu(menu);
    menu.addSeparator();
}

// Gives copies in the order of the grid, leaving the movement untouched. The line's amount is
// passed as its value, and the two free fields come from the movement row itself, not from the
// inner r.riga.
QList<RigaTrasferimento> frmMovimentiMagazzino::righeDaTrasferire() const
{
    QList<RigaTrasferimento> righe;
    for (const RigaMovimento &r : m_mov->righe()) {
        RigaCorpoMovimento m;
        m.codice = r.riga.articolo;
        m.descrizione = r.riga.descrizione;
        m.descrizione2 = r.riga.descrizione2;
        m.unitaMisura = r.riga.unitaMisura;
        m.quantita = r.riga.quantita;
        m.valore = r.riga.importo.toDouble();
        m.moltiplicatore = r.riga.moltiplicatore;
        m.lotto = r.riga.lotto;
        m.codiceIva = r.riga.codiceIva;
        m.libero2 = r.libero2;
        m.libero3 = r.libero3;
        righe << RigaTrasferimentoDaMovimento(m_db, m);
    }
    return righe;
}

void frmMovimentiMagazzino::trasferimentoConcluso()
{
    m_trascinamento->arma(false);
}

// The row typed into the row fields as another window types it, then inserted by the insert
// command: the same proposals and checks as a typed row, without the questions.
void frmMovimentiMagazzino::inserisciRigaTrasferita(const RigaTrasferimento &r, bool conPrezzi)
{
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    // From here on each way out has to lower the flag again, as the refused item below does.
    Fase_CaricaRighe = true;
    Azzera_Campi_Inserimento();
    const QString valuta = ui->txtCodValuta->text().trimmed();
    ui->txtCodiceArticolo->setText(r.codice.trimmed());
    if (conPrezzi)
        ui->txtPrezzoUnitario->setText(FormattaImporto(Valuta::daDouble(r.prezzo), valuta, true));
    // The price is typed before the item's validation, the other values after it, so that they
    // replace what the validation proposed. A refused item empties the row fields and inserts
    // nothing.
    if (!txtCodiceArticolo_Validate()) {
        Azzera_Campi_Inserimento();
        Fase_CaricaRighe = false;
        return;
    }
    ui->txtDescrizioneArticolo->setText(r.descrizione);
    ui->txtDescrizioneArticolo2->setText(r.descrizione2);
    // A descriptive row carries only its code, its descriptions and, if asked for, the price;
    // quantity, discounts, VAT and lot are skipped.
    if (!r.descrittiva()) {
        ui->txtUnitaMisura->setText(r.unitaMisura);
        ui->txtQuantità->setText(FormattaQuantita(r.quantita));
        // A multiplier of 0 means none was given: the field keeps what it has after the
        // validation. An empty VAT code below is treated the same way.
        if (r.moltiplicatore != 0)
            ui->txtMoltiplicatore->setText(FormattaQuantita(r.moltiplicatore));
        if (conPrezzi) {
            ui->txt1Sconto->setText(FormattaNumero(r.sconto1));
            ui->txt2Sconto->setText(r.sconto2 == 0 ? QString() : FormattaNumero(r.sconto2));
            if (!r.codiceIva.isEmpty())
                ui->txtCodiceIva->setText(r.codiceIva);
        }
        ui->txtLotto->setText(r.lotto);
        ui->txtLibero2->setText(r.libero2);
        ui->txtLibero3->setText(r.libero3);
    }
    if (!r.descrittiva())
        AggiornaValore();
    // The values must all be in the fields by now, since the insert command takes the row from
    // there.
    cmdIns_Click();
    Fase_CaricaRighe = false;
}

// Like a transferred row, the import is refused with a beep outside the data state.
void frmMovimentiMagazzino::ImportaDaExcel()
{
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    (void) frmImportaDaExcel::apri(*this, QString(), this);
}
