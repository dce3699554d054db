#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;
class QTemporaryDir;
class SuperficieStampa;

// The page settings of a layout (one row of [Stampe parametriche elenco]); the values a new
// layout starts from.
struct PaginaStampaParametrica
{
    QString NomeStampa;
    int TipoStampa = 0;
    double AltezzaPagina = 27.9;   // cm
    double LarghezzaPagina = 21.0; // cm
    double OrigineX = 3.0;         // mm
    double OrigineY = 0.0;
    double InizioCorpo = 80.0;
    double incrementoCorpo = 3.0;
    qint64 RigheCorpo = 43;
    double larghezzaDescrizione = 58.0;
    bool NoRiga2Corpo = false;
    bool DesEstesaACorpo = false;
};

// One placement of a variable field (a row of [Stampe parametriche campi]).
struct CampoStampaParametrica
{
    qint64 Contatore = 0; // 0 for a new placement
    QString nomeCampo;
    double X = 0, Y = 0, X2 = 0, Y2 = 0;
    bool CampoTextbox = false;
    bool CampoCorpo = false;
    QString NomeCarattere = QStringLiteral("Courier New");
    double Dimensione = 9;
    bool Grassetto = false;
    bool Italico = false;
    int Allineamento = 0; // 0 unspecified, 1 left, 2 right, 3 centred
    qint64 Lunghezza = 0;
    QString Maschera;
    bool CarattereBarcode39 = false;
    bool NascondiZero = false;
};

// One fixed graphic object (a row of [Stampe parametriche grafica]).
struct GraficaStampaParametrica
{
    qint64 Contatore = 0;
    QString TipoOggetto = QStringLiteral("LINEA");
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    qint64 ColoreRiempimento = 0; // red in the low byte
    QString Testo;
    QString NomeCarattere = QStringLiteral("Courier New");
    double Dimensione = 9;
    bool Grassetto = false;
    bool Italico = false;
    int Allineamento = 0; // 0 left, 1 right, 2 centred
};

// An entry of the designer's element lists: the counter travels beside the text, so counters
// past 9999 (cut in the text) still reach their element.
struct VoceElemento
{
    qint64 contatore = 0;
    QString testo;
};

// What the designer's preview marks and shows.
struct OpzioniAnteprima
{
    bool mostraGrafica = true;
    bool mostraCampi = true;
    bool gripGrafica = false;
    bool gripCampi = false;
    qint64 graficaAttiva = 0; // current element of each list (0: none)
    qint64 campoAttivo = 0;
    // The selected items; with more than one, they are marked in place of the current one.
    QSet<qint64> graficaSelezionata;
    QSet<qint64> campiSelezionati;
};

// The queries and writes of the layout designer and of its page and element windows.
class GestioneStampeParametriche
{
public:
    explicit GestioneStampeParametriche(DatabaseAzienda &db);

    static bool nomeRiservato(const QString &nome);      // the designer refuses to delete these
    static bool nomeRiservatoNuovo(const QString &nome); // a new layout may not take these
    // Whether two layout names are one layout for the archive (compared without case, accents
    // folded as the database folds them).
    static bool stessoNome(const QString &a, const QString &b);
    static QString voceCampo(qint64 contatore, const QString &nomeCampo);
    static QString voceGrafica(qint64 contatore, const QString &tipo, const QString &testo);
    // The type of a layout as the element editor shows it.
    static QString descrizioneTipo(int tipoStampa);

    QStringList elencoStampe();
    QList<VoceElemento> vociCampi(const QString &nomeStampa);
    QList<VoceElemento> vociGrafica(const QString &nomeStampa);
    QStringList campiDisponibili(int tipoStampa);

    std::optional<PaginaStampaParametrica> pagina(const QString &nomeStampa);
    // Adds the layout's row or replaces its page settings; fields and graphics stay.
    [[nodiscard]] bool salvaPagina(const PaginaStampaParametrica &p);

    std::optional<CampoStampaParametrica> campo(const QString &nomeStampa, qint64 contatore);
    std::optional<GraficaStampaParametrica> grafica(const QString &nomeStampa, qint64 contatore);
    // A new element (counter 0) gets its counter back.
    [[nodiscard]] bool salvaCampo(const QString &nomeStampa, CampoStampaParametrica &c);
    [[nodiscard]] bool salvaGrafica(const QString &nomeStampa, GraficaStampaParametrica &g);
    [[nodiscard]] bool eliminaCampi(const QString &nomeStampa, const QList<qint64> &contatori);
    [[nodiscard]] bool eliminaGrafica(const QString &nomeStampa, const QList<qint64> &contatori);
    // The move pad: fields move by their anchor; graphics move their first and/or second point.
    [[nodiscard]] bool spostaCampi(const QString &nomeStampa, const QList<qint64> &contatori, double dx, double dy);
    [[nodiscard]] bool spostaGrafica(
        const QString &nomeStampa, const QList<qint64> &contatori, double dx, double dy, bool nodo1, bool nodo2);

    // The designer's preview of a layout on a surface of its own: field names in place of
    // values, body fields on every body row, the marked elements coloured, grips at the anchors.
    // Answers the layout's origin, which the click conversion subtracts.
    void anteprima(const QString &nomeStampa,
                   const OpzioniAnteprima &o,
                   SuperficieStampa &superficie,
                   double &origineX,
                   double &origineY);

    // A layout copied under a new name within the company; an existing layout of that name is
    // replaced (its delete and the copy in one transaction). A new name that is the source's own
    // for the archive is refused, with nothing touched.
    [[nodiscard]] bool duplica(const QString &nomeStampa, const QString &nuovoNome);
    // Copies the named layouts from another database, in order; an existing layout is replaced
    // only when the user agrees, else skipped. Each layout in one transaction. Answers how many
    // were copied.
    int importa(DatabaseAzienda &origine, const QStringList &nomi);
    // The designer's opening: the catalogues refilled from the template and, when the company
    // has no layout, the standard layouts offered. False when the template cannot be read.
    bool aggiornaDalTemplate(const QString &titolo);

    // Opens a working copy of a database file (the template, another company's archive), so
    // that reading it never changes the file itself.
    [[nodiscard]] static bool apriCopia(const QString &file,
                                        const QString &password,
                                        QTemporaryDir &cartella,
                                        DatabaseAzienda &db);

private:
    DatabaseAzienda &m_db;
};
