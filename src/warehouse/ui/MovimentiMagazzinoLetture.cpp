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
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/frmMovimentiMagazzinoImpFile.h"

void frmMovimentiMagazzino::ScaricaTerminaleBarcode()
{
    const auto terminale = ScaricatoreConfigurato();
    const EsitoScaricoTerminale e = ::ScaricaTerminaleBarcode(*terminale);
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

void frmMovimentiMagazzino::CaricaDaFileAscii(const QString &file)
{
    const QString valuta = ui->txtCodValuta->text().trimmed();
    for (const LetturaTerminale &l : LeggiFileLetture(file)) {
        ui->txtCodiceArticolo->setText(l.codice);
        ConvertiBarcodeCampo(ui->txtCodiceArticolo);
        const QString codice = ui->txtCodiceArticolo->text().trimmed();
        if (codice.isEmpty())
            continue;
        const ArticoloLettura a = LeggiArticoloLettura(m_db,
                                                       codice,
                                                       ui->txtNumeroListino->text().trimmed(),
                                                       m_causale.prezzoProposto,
                                                       m_causale.controparte,
                                                       ui->txtCodiceCliente->text().trimmed());
        // Only what the reading gives: VAT code, discounts, lot and free fields stay empty.
        RigaMovimento r;
        r.riga.articolo = codice;
        r.riga.descrizione = a.descrizione;
        r.riga.descrizione2 = a.descrizione2;
        r.riga.unitaMisura = a.unitaMisura;
        r.riga.quantita = l.quantita;
        r.riga.moltiplicatore = a.moltiplicatore;
        r.prezzoRoro = a.prezzo;
        mostraRiga(r);
        m_mostrando = true;
        ui->txtPrezzoUnitario->setText(FormattaImporto(Valuta::daDouble(a.prezzo), valuta, true));
        ui->txtQuantità->setText(FormattaQuantita(l.quantita));
        m_mostrando = false;
        AggiornaValore();
        cmdIns_Click();
    }
}

void frmMovimentiMagazzino::ImportaTxtEdif()
{
    importaFileConsegna(FormatoConsegna::Edif);
}

void frmMovimentiMagazzino::ImportaTxtSonepar()
{
    importaFileConsegna(FormatoConsegna::Sonepar);
}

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
    frmMovimentiMagazzinoImpFile w(formato, this);
    w.objFormPadre = this;
    w.dataRegistrazione = ui->txtDataRegistrazione->data();
    w.exec();
    w.objFormPadre = nullptr;
}

void frmMovimentiMagazzino::CaricaRecordConsegna(const QList<RecordConsegna> &record,
                                                 const QString &fornitore,
                                                 const QString &codiceIva,
                                                 int decimaliPrezzo)
{
    const QString valuta = ui->txtCodValuta->text().trimmed();
    const int decimaliImporti = Sessione::corrente().azienda.DecimaliImporti;
    bool primo = true;
    for (const RecordConsegna &r : record) {
        if (primo) {
            primo = false;
            ui->txtNumeroDocumento->setText(r.numeroDocumento);
            if (r.data.isValid())
                ui->txtDataDocumento->setText(TestoData(r.data));
            ui->txtDeposito->setText(QStringLiteral("000001"));
            (void) validaDeposito();
            ui->txtCodiceCliente->setText(fornitore);
            (void) validaControparte();
        }
        Fase_CaricaRighe = true;
        ui->txtCodiceArticolo->setText(r.codice);
        if (txtCodiceArticolo_Validate()) {
            m_mostrando = true;
            ui->txtDescrizioneArticolo->setText(r.descrizione);
            ui->txtDescrizioneArticolo2->setText(r.descrizione2);
            ui->txtUnitaMisura->setText(r.unita.left(2));
            ui->txtQuantità->setText(FormattaQuantita(r.quantita));
            ui->txtPrezzoUnitario->setText(FormattaNumero(r.prezzoUnitario, decimaliPrezzo));
            ui->txtCodiceIva->setText(codiceIva);
            ui->txt1Sconto->setText(QStringLiteral("0,00"));
            ui->txt2Sconto->setText(QStringLiteral("0,00"));
            ui->txtMoltiplicatore->setText(FormattaQuantita(1));
            ui->txtLotto->clear();
            ui->txtValore->setText(
                FormattaImporto(Valuta::daDouble(ArrotondaDecimali(r.prezzoUnitario * r.quantita, decimaliImporti)),
                                valuta));
            m_mostrando = false;
            cmdIns_Click();
        }
        Fase_CaricaRighe = false;
    }
}
