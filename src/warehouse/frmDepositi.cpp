/*
 * Ties the deposit window's controls to the columns of its record and adds what the shared base
 * window leaves to its subclasses: the nation check, the default of a new record and the focus on
 * a missing mandatory field. The constructor hands the base a Depositi engine and registers the
 * fields; the overridden hooks then work on that same engine through depositi(). The nation's
 * description belongs to no bound column, so it is looked up from the code on validation and after
 * a load, and emptied by Azzera_Campi().
 */
#include "warehouse/frmDepositi.h"
#include "ui_frmDepositi.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/frmStampaDepositi.h"

frmDepositi::frmDepositi(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmDepositi"),
                        QStringLiteral("Depositi"),
                        std::make_unique<Depositi>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmDepositi>())
{
    // The controls are created inside the container supplied by the base, and must exist before
    // the bindings below use them.
    ui->setupUi(contenuto());
    depositi().titoloErrori = didascalia();

    dichiaraChiave(ui->txtDeposito, ui->lblCodice);
    dichiaraDescrizione(ui->txtDescrizione, ui->lblDescrizione);
    campi().aggiungi(ui->txtDeposito, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // Each pair holds a control's object name and its column. Both are plain strings, so the
    // compiler does not notice a control renamed in the form.
    const QList<std::pair<const char *, const char *>> colonne = {
        {"txtDescrizione", "descrizione"},
        {"txtIndirizzo", "Indirizzo"},
        {"txtLocalita", "Località"},
        {"txtProvincia", "Provincia"},
        {"txtTelefono", "Telefono"},
        {"txtFax", "Fax"},
        {"txtLibero1", "Libero1"},
        {"chkObsoleto", "Obsoleto"},
        {"chkProprietaMerce", "Proprietà merce"},
    };
    // The conversion is from UTF-8 because a column name such as Località is not plain ASCII.
    for (const auto &[nome, colonna] : colonne)
        lega(QString::fromUtf8(nome), QString::fromUtf8(colonna));
    lega(ui->txtCap, QStringLiteral("Cap"), GestoreCampi::Filtro::SoloNumeri);
    // On leaving the field, " mi " becomes "MI".
    campi().allUscita(ui->txtProvincia,
                      [this] { ui->txtProvincia->setText(ui->txtProvincia->text().trimmed().toUpper()); });

    // The nation: F4 its lookup, F3 the nations window linked to the field.
    lega(ui->txtCodiceNazione, QStringLiteral("Codice Nazione"));
    campi().aggiungi(ui->txtCodiceNazione, GestoreCampi::Aspetto::SalvaValore);
    campi().validazione(ui->txtCodiceNazione, [this] { return validaNazione(); });
    CollegaF4(campi(), ui->txtCodiceNazione, [](clsRicerca &r, const QString &testo) {
        return r.F4Nazioni(testo, Sessione::corrente().database().parametri());
    });
    suTasto(ui->txtCodiceNazione, Qt::Key_F3, [this] {
        ApriFinestraCollegata(QStringLiteral("frmNazioni"),
                              this,
                              ui->txtCodiceNazione,
                              QStringLiteral("txtDescrizioneNazione"),
                              QStringLiteral("txtCodiceNazione"));
    });

    comandoFinestra(QStringLiteral("mnuDepositi"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &r, const QString &testo) {
                return r.F4Depositi(testo, Sessione::corrente().database().parametri());
            },
            fatto);
    });
    // Comes last because it clears fields that must already be bound, and it also shows the last
    // code used.
    Azzera_Campi();
}

frmDepositi::~frmDepositi() = default;

Depositi &frmDepositi::depositi() const
{
    // The unchecked cast holds because the constructor gives the base a Depositi; the two types
    // must change together.
    return static_cast<Depositi &>(motore());
}

void frmDepositi::Aggiorna_ultimo_codice()
{
    ui->txtUltimoCodice->setText(depositi().ultimoCodice());
}

void frmDepositi::Azzera_Campi()
{
    // The base does not know the nation's description box, so it is emptied separately here.
    frmAnagraficaBase::Azzera_Campi();
    ui->txtDesNazione->clear();
    Aggiorna_ultimo_codice();
}

QString frmDepositi::testoStatoChiave() const
{
    return QStringLiteral(" CAMPO OBBL. - Digitare il Codice del deposito (Premere F4 per la lista dei codici) "
                          "(Premere F3 per avere una ulteriore pagina)");
}

QString frmDepositi::testoStatoDescrizione() const
{
    return QStringLiteral(" CAMPO OBBL. - Digitare la descrizione del deposito.");
}

void frmDepositi::nuovoRecord()
{
    // The default is set first and the changed mark reset afterwards, so that an untouched new
    // record does not count as edited.
    ui->chkProprietaMerce->setChecked(true);
    azzeraVariato();
}

void frmDepositi::dopoCaricamento(const QVariantMap &)
{
    // Works from the code just loaded into the field. A code without a match leaves the
    // description blank and raises no warning, unlike validaNazione().
    const auto d = depositi().descrizioneNazione(ui->txtCodiceNazione->text());
    ui->txtDesNazione->setText(d.value_or(QString()));
    Aggiorna_ultimo_codice();
}

bool frmDepositi::validaNazione()
{
    // The code is normalised before the search and written back only if it differs: " it " is
    // replaced by "IT", while "IT" is left alone.
    const QString codice = ui->txtCodiceNazione->text().trimmed().toUpper();
    if (ui->txtCodiceNazione->text() != codice)
        ui->txtCodiceNazione->setText(codice);
    // An empty code passes this check; the mandatory fields are judged separately in
    // verificaObbligatori().
    if (codice.isEmpty()) {
        ui->txtDesNazione->clear();
        return true;
    }
    const auto d = depositi().descrizioneNazione(codice);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice nazione non in archivio."),
                     didascalia() + QStringLiteral(" - Codice nazione"));
        return false;
    }
    ui->txtDesNazione->setText(*d);
    return true;
}

bool frmDepositi::verificaObbligatori()
{
    // The engine names one field at a time, and the window answers by taking the user to it.
    switch (depositi().verificaObbligatori(chiave(),
                                           ui->txtDescrizione->text(),
                                           ui->txtCodiceNazione->text(),
                                           didascalia())) {
    case Depositi::Campo::Nessuno:
        return true;
    case Depositi::Campo::Codice:
        // A disabled control cannot take the focus, so the key field is enabled first.
        ui->txtDeposito->setEnabled(true);
        ui->txtDeposito->setFocus(Qt::OtherFocusReason);
        return false;
    case Depositi::Campo::Descrizione:
        SelezionaTestoControllo(ui->txtDescrizione);
        return false;
    case Depositi::Campo::Nazione:
        SelezionaTestoControllo(ui->txtCodiceNazione);
        return false;
    }
    // Reached only by a value outside the cases above, which is treated as a refusal.
    return false;
}

void frmDepositi::Stampa()
{
    frmStampaDepositi stampa(this);
    stampa.exec();
}
