#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/AnagraficaSoggetto.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

class CommandBrowse;
class CommandMappe;
class CommandPhone;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The windows of parties (customers and suppliers, agents) over a party engine: the code
// fields of other tables with their lookups and windows, the address with the town lookup,
// the contact buttons, the natural-person fields, the next-code button and the questions on
// a VAT number or tax code already used.
class frmAnagraficaSoggettoBase : public frmAnagraficaBase
{
    Q_OBJECT

public:
    frmAnagraficaSoggettoBase(const QString &nomeFinestra,
                              const QString &didascalia,
                              std::unique_ptr<AnagraficaSoggetto> motore,
                              QWidget *parent = nullptr);
    ~frmAnagraficaSoggettoBase() override;

    AnagraficaSoggetto &soggetto() const;
    bool Salva_Record() override;
    // Each refreshes "Ultimo codice" afterwards.
    void Cancella() override;
    void Precedente() override;
    void Successivo() override;
    void Aggiorna_ultimo_codice();

protected:
    // The fields every party keeps, bound to their columns by name: name, VAT number and tax
    // code, address, contacts, consents, personal data, notes, the free fields, and the nation,
    // zone and VAT codes with the descriptions the row keeps.
    void legaSoggetto();
    // The captions of the free fields, which the user renames: each kind of party keeps its own,
    // under the kind's caption `titolo`.
    void didascalieSoggetto(const QString &titolo);

    // The zone and subzone both windows keep (their nation and VAT codes are in the catalogue).
    void zone(QLineEdit *zona,
              QLineEdit *descrizioneZona,
              QLineEdit *sottozona,
              QLineEdit *descrizioneSottozona,
              const QString &messaggioSottozona,
              const QString &suffissoZona = {},
              const QString &suffissoSottozona = {});

    // The address and contact controls: the dial, web, map and mail buttons read their
    // fields when pressed (the unsaved values count); F4 in the town, or a click on its
    // caption, picks the town from the place list.
    struct Contatti
    {
        QList<std::pair<CommandPhone *, QLineEdit *>> telefoni;
        CommandBrowse *sito = nullptr;
        QLineEdit *web = nullptr, *utenteWeb = nullptr, *passwordWeb = nullptr;
        CommandMappe *mappa = nullptr;
        QLineEdit *indirizzo = nullptr, *cap = nullptr, *localita = nullptr, *provincia = nullptr;
        QLineEdit *descrizioneNazione = nullptr;
        QLabel *etichettaLocalita = nullptr;
        QPushButton *posta = nullptr;
        QLineEdit *email = nullptr;
    };
    void contatti(const Contatti &c);
    // The contacts of a party's form, which names them alike in every kind of party.
    template<class Modulo>
    static Contatti contattiDelModulo(Modulo *ui, QLineEdit *descrizioneNazione)
    {
        Contatti c;
        c.telefoni = {{ui->phoTelefono, ui->txtTelefono},
                      {ui->phoTelefono2, ui->txtTelefono2},
                      {ui->phoFax, ui->txtFax},
                      {ui->phoFax2, ui->txtFax2},
                      {ui->phoCellulare, ui->txtCellulare},
                      {ui->phoCellulare2, ui->txtCellulare2}};
        c.sito = ui->broSitoWeb;
        c.web = ui->txtWeb;
        c.utenteWeb = ui->txtUtenteWeb;
        c.passwordWeb = ui->txtPasswordWeb;
        c.mappa = ui->mapStandard;
        c.indirizzo = ui->txtIndirizzo;
        c.cap = ui->txtCap;
        c.localita = ui->txtLocalità;
        c.provincia = ui->txtProvincia;
        c.descrizioneNazione = descrizioneNazione;
        c.etichettaLocalita = ui->lblLocalità;
        c.posta = ui->cmdEmail;
        c.email = ui->txtEmail;
        return c;
    }

    // The personal data, usable only with the natural-person box ticked.
    void personaFisica(QCheckBox *casella, const QList<QLineEdit *> &campi, const QList<QWidget *> &altri);
    // The same for the personal data a party's form names alike; `altri` adds the form's own.
    template<class Modulo>
    void personaFisicaDelModulo(Modulo *ui, const QList<QWidget *> &altri = {})
    {
        personaFisica(ui->chkPersonaFisica,
                      {ui->txtCognome,
                       ui->txtNome,
                       ui->txtLocalitàNascita,
                       ui->txtProvinciaNascita,
                       ui->txtCodiceNazioneNascita,
                       ui->txtCodiceNazioneDomicilio},
                      QList<QWidget *>{ui->txtDataNascita,
                                       ui->lblCognome,
                                       ui->lblNome,
                                       ui->lblLocalitaNascita,
                                       ui->lblNazioneNascita,
                                       ui->lblDataNascita,
                                       ui->lblNazioneDomicilio,
                                       ui->lblSesso,
                                       ui->optM,
                                       ui->optF}
                          + altri);
    }
    void regolaPersonaFisica();
    // The sex boxes: a stored value other than M or F ticks neither, and a save leaves it.
    static void mostraSesso(QAbstractButton *m, QAbstractButton *f, const QString &sesso);
    static void leggiSesso(const QAbstractButton *m, const QAbstractButton *f, QVariantMap &valori);

    // The last code and the button that proposes the next one (the key field takes it).
    void numerazione(QLineEdit *ultimoCodice, QPushButton *genera);
    // The row on screen was never saved.
    bool nuovo() const { return m_nuovo; }
    void segnaNuovo(bool n);
    // Only a new row is warned of a VAT number or tax code already used: true to go on.
    bool confermaDoppione(const QString &valore,
                          const std::function<bool(const QString &)> &esiste,
                          const QString &testo);
    // The VAT number field with that warning.
    void partitaIvaDoppia(QLineEdit *partitaIva, const std::function<bool(const QString &)> &esiste);

    // Key entry: the next-code button is usable again.
    void dopoStatoChiave() override;
    // The party lookup of the key field ("C", "F", "A"), with its filter window.
    virtual QString tipoRicerca() const = 0;
    void F4Chiave() override;

private:
    QLineEdit *m_ultimoCodice = nullptr;
    QPushButton *m_genera = nullptr;
    QCheckBox *m_personaFisica = nullptr;
    QList<QLineEdit *> m_campiPersona;
    QList<QWidget *> m_altriPersona;
    bool m_nuovo = false;
};
