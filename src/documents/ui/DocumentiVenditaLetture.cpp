// Rows of the document from the barcode terminal's reading file and from a free text.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheAzienda.h"
#include "documents/DocumentoVendita.h"
#include "documents/TestoRigheDescrizione.h"
#include "warehouse/RigheMovimento.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/ui/BarraAvanzamento.h"

// Turns a barcode terminal's readings, or a block of free text, into document rows. The import
// starts only while inStatoDati() holds; the file then reaches CaricaDaFileAscii, which resolves
// the readings to items, inserts them straight into the document and refreshes the window once at
// the end. Free text takes the other path: each piece is put in the entry fields and inserted
// through cmdIns_Click, like a typed row.
void frmDocumentiVendita::ImportaDaTerminaleBarcode()
{
    if (!inStatoDati())
        return;
    ScaricaLettureTerminale(didascalia(), [this](const QString &file) { CaricaDaFileAscii(file); });
}

void frmDocumentiVendita::CaricaDaFileAscii(const QString &file)
{
    const TestataDocumento &t = m_doc->documento().testata;
    // Declared outside the block because the rows below need it; the block itself destroys the
    // progress bar before the first row is inserted.
    EsitoLettureArticoli e;
    {
        BarraAvanzamento barra(this, QStringLiteral("Lettura del file delle letture in corso..."));
        e = LettureInArticoli(m_db,
                              LeggiFileLetture(file),
                              t.listino,
                              m_doc->prezzoProposto(),
                              t.tipoCliFor,
                              t.controparte,
                              barra.avanzamento());
    }
    if (e.annullato || e.righe.isEmpty())
        return;
    // The counterpart's VAT code wins; a missing item falls back on the company's standard one.
    const QString ivaCliente = t.codiceIvaCliente.trimmed();
    const QString ivaStandard = GetCodiceIvaStandard(m_db).toString().trimmed();
    const QDate evasione = t.dataDDT.isValid() ? t.dataDDT : QDate::currentDate();
    // Every row goes in before the totals, the credit check and the grid, once.
    int ultima = -1;
    for (const LetturaArticolo &l : std::as_const(e.righe)) {
        RigaDocumento r;
        r.articolo = l.codice;
        r.descrizione = l.articolo.descrizione;
        r.descrizione2 = l.articolo.descrizione2;
        r.unitaMisura = l.articolo.unitaMisura;
        r.quantita = l.quantita;
        r.prezzo = PrezzoMovimento(l.articolo.prezzo, t.valuta);
        r.moltiplicatore = 1;
        // With customer code "10" and item code "22" the row gets "10"; with a blank customer code
        // it gets "22". The standard code serves only readings whose item was not found.
        r.codiceIva = !ivaCliente.isEmpty() ? ivaCliente : l.articolo.trovato ? l.articolo.codiceIva : ivaStandard;
        r.dataEvasione = evasione;
        // A refused row ends the import: rows already inserted stay, later readings are not tried,
        // and ultima still points at the last accepted row.
        if (!m_doc->inserisciRiga(r, -1, true)) {
            rifiutoRiga(r);
            break;
        }
        ultima = int(m_doc->righe().size()) - 1;
    }
    // Still -1 when the very first row was refused: the document has not changed, so there is
    // nothing to refresh.
    if (ultima < 0)
        return;
    (void) m_doc->calcolaTotali();
    VerificaFido();
    dopoRighe(ultima);
}

bool frmDocumentiVendita::InserisciTestoACorpo(QString &testo)
{
    if (testo.isEmpty())
        return true;
    // The caller's string is rewritten too: testo is a reference and comes back wrapped at 30, the
    // same width used to cut the rows.
    testo = AvvolgiTestoRighe(testo, 30);
    for (const QString &pezzo : RigheDescrizioneDaTesto(testo, 30)) {
        RigaDocumento r;
        r.articolo = QStringLiteral("-D");
        r.descrizione = pezzo;
        mostraRiga(r);
        cmdIns_Click();
    }
    return true;
}
