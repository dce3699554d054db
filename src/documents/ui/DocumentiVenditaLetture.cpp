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
#include "warehouse/TerminaleBarcode.h"

void frmDocumentiVendita::ImportaDaTerminaleBarcode()
{
    if (!inStatoDati())
        return;
    const auto terminale = ScaricatoreConfigurato();
    const EsitoScaricoTerminale e = ScaricaTerminaleBarcode(*terminale);
    switch (e.stato) {
    case EsitoScaricoTerminale::NessunLettore:
        return;
    case EsitoScaricoTerminale::Letture:
        CaricaDaFileAscii(e.file);
        return;
    case EsitoScaricoTerminale::Errore:
        avvisi().beep();
        if (const QString m = MessaggioScaricoTerminale(e.codice); !m.isEmpty())
            mostraAvviso(m, didascalia());
        return;
    }
}

void frmDocumentiVendita::CaricaDaFileAscii(const QString &file)
{
    for (const LetturaTerminale &l : LeggiFileLetture(file)) {
        leggiTestata();
        const TestataDocumento &t = m_doc->documento().testata;
        ui->txtCodiceArticolo->setText(l.codice);
        ui->txtQuantita->setText(FormattaQuantita(l.quantita));
        ConvertiBarcodeCampo(ui->txtCodiceArticolo);
        const QString codice = ui->txtCodiceArticolo->text().trimmed();
        if (codice.isEmpty())
            continue;
        const ArticoloLettura a
            = LeggiArticoloLettura(m_db, codice, t.listino, m_doc->prezzoProposto(), t.tipoCliFor, t.controparte);
        RigaDocumento r;
        r.articolo = codice;
        r.descrizione = a.descrizione;
        r.descrizione2 = a.descrizione2;
        r.unitaMisura = a.unitaMisura;
        r.quantita = l.quantita;
        r.prezzo = Valuta::daDouble(a.prezzo);
        r.moltiplicatore = a.moltiplicatore;
        // The counterpart's VAT code wins; a missing item falls back on the company's standard one.
        r.codiceIva = t.codiceIvaCliente.trimmed();
        if (r.codiceIva.isEmpty())
            r.codiceIva = a.trovato ? a.codiceIva : GetCodiceIvaStandard(m_db).toString().trimmed();
        r.dataEvasione = t.dataDDT.isValid() ? t.dataDDT : QDate::currentDate();
        mostraRiga(r);
        aggiornaImportoRiga(false);
        cmdIns_Click();
    }
}

bool frmDocumentiVendita::InserisciTestoACorpo(QString &testo)
{
    if (testo.isEmpty())
        return true;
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
