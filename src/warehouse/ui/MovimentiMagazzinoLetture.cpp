// Rows of the movement window from the barcode terminal's reading file and from suppliers'
// delivery files.
#include "warehouse/frmMovimentiMagazzino.h"
#include "ui_frmMovimentiMagazzino.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "warehouse/RigheMovimento.h"
#include "warehouse/ui/BarraAvanzamento.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/frmMovimentiMagazzinoImpFile.h"

// The loader is handed over as a callback taking a file name, so readings from the terminal go
// through CaricaDaFileAscii like those of a file already on disk.
void frmMovimentiMagazzino::ScaricaTerminaleBarcode()
{
    ScaricaLettureTerminale(didascalia(), [this](const QString &file) { CaricaDaFileAscii(file); });
}

void frmMovimentiMagazzino::CaricaDaFileAscii(const QString &file)
{
    // Taken once, before the reading: the articles are looked up and the rows built on the same
    // price list, counterpart and proposed price.
    const ContestoRigaMovimento c = contesto();
    EsitoLettureArticoli e;
    {
        // The bar lives only in this block, so it is gone before the rows are built and inserted;
        // the result is declared outside to outlive it.
        BarraAvanzamento barra(this, QStringLiteral("Lettura del file delle letture in corso..."));
        e = LettureInArticoli(m_db,
                              LeggiFileLetture(file),
                              c.listino,
                              c.prezzoProposto,
                              c.tipoCliFor,
                              c.controparte,
                              barra.avanzamento());
    }
    // A cancelled reading leaves the movement's rows as they were, whatever had been read by then.
    if (e.annullato)
        return;
    if (const auto righe = RigheMovimentoDaLetture(c, e.righe, didascalia()))
        inserisciRighe(*righe);
}

// Puts ready-made rows into the movement without passing through the row fields; both the terminal
// readings and the delivery files end here.
void frmMovimentiMagazzino::inserisciRighe(const QList<RigaMovimento> &nuove)
{
    // Cleared even when there is nothing to insert: a row being edited is no longer in edit after
    // this call.
    m_rigaInVariazione = false;
    if (nuove.isEmpty())
        return;
    // All at once, in front of an inner selected row or at the end, as one insert would.
    auto &righe = m_mov->righe();
    const int n = int(righe.size());
    const int sel = rigaSelezionata();
    // With 5 rows and row 2 selected the new ones start at 2 and the old row 2 follows them; with
    // row 4 (the last) or none selected they start at 5, the end.
    const int posizione = sel >= 0 && sel < n - 1 ? sel : n;
    QList<RigaMovimento> tutte;
    tutte.reserve(n + nuove.size());
    tutte.append(righe.mid(0, posizione));
    tutte.append(nuove);
    tutte.append(righe.mid(posizione));
    righe = std::move(tutte);
    // The index passed is that of the last new row: 3 rows inserted at 2 take 2, 3 and 4, so 4 is
    // passed.
    dopoRighe(posizione + int(nuove.size()) - 1);
}

void frmMovimentiMagazzino::ImportaTxtEdif()
{
    importaFileConsegna(FormatoConsegna::Edif);
}

void frmMovimentiMagazzino::ImportaTxtSonepar()
{
    importaFileConsegna(FormatoConsegna::Sonepar);
}

// Shared by the supplier commands, which differ only in the format. A missing reason or
// registration date stops it before the dialog opens, with the focus on the field to fill.
void frmMovimentiMagazzino::importaFileConsegna(FormatoConsegna formato)
{
    if (ui->txtCodiceCausale->text().trimmed().isEmpty()) {
        mostraInformazione(QStringLiteral("Indicare la causale di magazzino"), didascalia());
        ui->txtCodiceCausale->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ui->txtDataRegistrazione->data().isValid()) {
        mostraInformazione(QStringLiteral("Indicare la data di registrazione"), didascalia());
        ui->txtDataRegistrazione->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The dialog is local and modal: its parent window and date must be set before exec(), which
    // returns only once it is closed.
    frmMovimentiMagazzinoImpFile w(formato, this);
    w.objFormPadre = this;
    w.dataRegistrazione = ui->txtDataRegistrazione->data();
    w.exec();
    w.objFormPadre = nullptr;
}

// The header comes from the first record alone, the rows from the whole list. The fields are
// filled and validated before contesto() is called for the rows.
void frmMovimentiMagazzino::CaricaRecordConsegna(const QList<RecordConsegna> &record,
                                                 const QString &fornitore,
                                                 const QString &codiceIva)
{
    if (record.isEmpty())
        return;
    const RecordConsegna &primo = record.first();
    ui->txtNumeroDocumento->setText(primo.numeroDocumento);
    if (primo.data.isValid())
        ui->txtDataDocumento->setText(TestoData(primo.data));
    ui->txtDeposito->setText(QStringLiteral("000001"));
    (void) validaDeposito();
    ui->txtCodiceCliente->setText(fornitore);
    (void) validaControparte();
    QList<int> mancanti;
    const auto righe = RigheMovimentoDaConsegna(m_db,
                                                contesto(),
                                                record,
                                                codiceIva,
                                                Sessione::corrente().azienda.DecimaliImporti,
                                                &mancanti,
                                                didascalia());
    // No rows were built: the list stays as it was, but the header fields filled above keep their
    // new values.
    if (!righe)
        return;
    // The flag is up only while the rows go in, and is down again before the message below.
    Fase_CaricaRighe = true;
    inserisciRighe(*righe);
    Fase_CaricaRighe = false;
    // The rows that were built are already in by now. The message names at most 20 file lines:
    // with 25 missing it shows the first 20 and adds " e altre", with exactly 20 it adds nothing.
    if (!mancanti.isEmpty()) {
        QStringList numeri;
        for (int m : std::as_const(mancanti).mid(0, 20))
            numeri << QString::number(m);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice articolo non in archivio alle righe del file %1%2: le righe non sono state "
                                    "caricate.")
                         .arg(numeri.join(QStringLiteral(", ")),
                              mancanti.size() > numeri.size() ? QStringLiteral(" e altre") : QString()),
                     didascalia() + QStringLiteral(" - Codice articolo"));
    }
}
