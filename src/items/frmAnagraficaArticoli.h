#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/AnagraficaArticoli.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmAnagraficaArticoli;
}
class QLineEdit;
class QTableWidget;

// The item master: [Anagrafica Articoli] with the item's prices in every list and its
// descriptions in nine languages, saved together. Opened by its command, by F3 in its own
// code field and, linked, from the item-code fields of other windows.
class frmAnagraficaArticoli final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmAnagraficaArticoli(QWidget *parent = nullptr);
    ~frmAnagraficaArticoli() override;

    AnagraficaArticoli &articoli() const;

    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Stampa() override;
    // The documents attached to this item (saved first).
    void Collegamenti();
    void Init_Controlli();
    void ImpostaGriglia();
    void Localizza_Record_Prezzi(const QString &codice);
    void Aggiungi_Rigo_Griglia(const AnagraficaArticoli::Prezzo &rigo, std::optional<int> rigoTmp = std::nullopt);
    bool Verifica_Campi_Obbligatori_Prezzi();
    void Azzera_Campi_Inserimento_Prezzi();
    QList<AnagraficaArticoli::Prezzo> righePrezzi() const;
    void Localizza_Record_DesLingua(const QString &codice);

    // The language addressed by Des1Lingua and Des2Lingua (1 to 9).
    int IndexDesLingua = 1;
    QString Des1Lingua() const;
    QString Des2Lingua() const;
    void setDes1Lingua(const QString &t);
    void setDes2Lingua(const QString &t);

    // Accounting data of the item, as display texts; the accounting-data dialog changes them
    // and the save writes them back.
    QString DCDataUltimoAcq, DCUltimoCostoAcq, DCPenultimoCostoAcq, DCTotFiscQtaCar, DCTotFiscValCar,
        DCQtaCarUltimoMese, DCValCarUltimoMese;

protected:
    QString formattaChiave(const QString &testo) const override;
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void leggiSpeciali(QVariantMap &valori) const override;
    bool verificaObbligatori() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void regolaMoltiplicatore();
    void regolaLotti();
    void regolaBarcode();
    void mostraDescrizioni();
    void mostraDatiContabili(const QVariantMap &riga);
    void genera();
    void duplica();
    void pulisci();
    void apriLingue();
    void apriCodiciAggiuntivi();
    void apriDatiContabili();
    void apriUltimiPrezzi();
    bool salvaPrimaDi(const QString &messaggio);
    bool validaListino();
    void inserisciPrezzo();
    // The price fields as a grid line (in place of the list's line), the fields emptied.
    void mettiPrezzoInGriglia();
    void cancellaPrezzi();
    void rigaPrezzoScelta(int riga);
    bool validaPercentuale(QLineEdit *campo, double minimo, double massimo, bool massimoEscluso);
    void f4Unita(QLineEdit *campo);
    void f4Gruppo();

    std::unique_ptr<Ui::frmAnagraficaArticoli> ui;
    AnagraficaArticoli::Predefiniti m_predefiniti;
    QList<AnagraficaArticoli::Lingua> m_lingue;
};
