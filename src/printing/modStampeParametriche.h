#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DatabaseAzienda;
class QImage;
class Query;
class clsVelograf;

// Parametric document layouts ("stampe parametriche"): the page, the variable fields and the
// fixed graphics that a document print draws, stored in the company database under the
// layout's name. Lengths are millimetres from the layout's origin, page sizes centimetres.

// One placement of a variable field while it is printed.
class clsCampoParametrico
{
public:
    bool CampoTextbox = false;
    double Y2 = 0;
    double X2 = 0;
    bool NascondiZero = false;
    bool CarattereBarcode39 = false;
    QString Maschera;
    int Lunghezza = 0;
    int Allineamento = 0; // 0 whole, 1 left, 2 right, 3 centred
    QVariant valore;
    bool Italico = false;
    bool Grassetto = true; // a field with no setting prints bold
    double Dimensione = 9;
    QString NomeCarattere = QStringLiteral("Courier New");
    double Y = 0;
    double X = 0;
    QString nomeCampo;
};

// The graphic object kinds, in the order they are drawn (pictures under, texts on top).
inline const QStringList &TipiOggettoGrafico()
{
    static const QStringList tipi{QStringLiteral("IMMAGINE"),
                                  QStringLiteral("REGIONE"),
                                  QStringLiteral("RETTANGOLO"),
                                  QStringLiteral("LINEA"),
                                  QStringLiteral("TEXTBOX"),
                                  QStringLiteral("TESTO")};
    return tipi;
}

// The columns of the layout tables, in declaration order (copies name them all).
const QStringList &ColonneCampiParametrici();
const QStringList &ColonneGraficaParametrica();
const QStringList &ColonneElencoStampeParametriche();

// ---- Store ------------------------------------------------------------------------------
// Reads let a database error pass (they answer the default); writes run in one transaction
// each and answer false when it was rolled back.

bool EsisteStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa);
// A column of the layout's row; the default when the layout does not exist or the column is
// Null. Column names compare without regard to case.
QVariant GetValoreStampaParametrica(DatabaseAzienda &db,
                                    const QString &nomeStampa,
                                    const QString &colonna,
                                    const QVariant &predefinito);
// A column of the first placement (lowest counter) of a field.
QVariant GetValoreCampoParametrico(DatabaseAzienda &db,
                                   const QString &nomeStampa,
                                   const QString &nomeCampo,
                                   const QString &colonna,
                                   const QVariant &predefinito);
// Layout names, all or of one family, by name.
QStringList ElencoStampeParametriche(DatabaseAzienda &db, std::optional<int> tipoStampa = std::nullopt);
bool IsElencoStampeParametricheVuoto(DatabaseAzienda &db);
// Fills the object from the current row of a query on [Stampe parametriche campi];
// `valore` is left alone.
void CaricaCampoParametrico(clsCampoParametrico &campo, const Query &riga);

// The element whose first point lies within 1 mm of (x, y) (page coordinates without the
// layout's origins): fields first (a body field at InizioCorpo + Y), then graphic objects.
// Kind "T" for a field, "G" for a graphic object; false with 0 and "" when none.
bool TrovaElementoStampaParametrica(
    DatabaseAzienda &db, const QString &nomeStampa, double x, double y, qint64 &contatore, QString &tipo);

// The layout's row, fields and graphics, all or nothing. A name that does not exist is true.
bool EliminaStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa);
// This workstation's undo point: every layout's fields and graphics as they are now. Other
// workstations' undo points are left alone.
bool BackupStampeParametriche(DatabaseAzienda &db, const QString &postazione);
bool EsisteBackupStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa, const QString &postazione);
// Puts the layout's fields and graphics back as this workstation's undo point holds them,
// counters included; the layout's page row is not touched.
bool RipristinaStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa, const QString &postazione);
bool AzzeraYCampiCorpo(DatabaseAzienda &db, const QString &nomeStampa);

// ---- Copies between databases (the template, another company, the same company) ----------
// Each runs in one transaction on the target and joins the caller's, so a delete of the old
// layout and its copy stand or fall together. Every column is copied as it is, Nulls
// included; counters are numbered anew by the target, in the source's order. An existing
// layout of the target name makes the copy fail: the caller deletes it first.
bool CopiaStampaParametrica(DatabaseAzienda &origine,
                            DatabaseAzienda &destinazione,
                            const QString &nomeStampa,
                            const QString &nuovoNome = {});
bool CopiaTutteStampeParametriche(DatabaseAzienda &origine, DatabaseAzienda &destinazione);
// The target's catalogues of field names and object kinds become copies of the source's.
bool AggiornaCampiDisponibiliStampe(DatabaseAzienda &origine, DatabaseAzienda &destinazione);

// ---- Drawing on the print object (its ScaleMode must be millimetres) ----------------------

void StampaGraficaParametrica(clsVelograf &stampa, DatabaseAzienda &db, const QString &nomeStampa);
void StampaCampoParametrico(clsVelograf &stampa,
                            DatabaseAzienda &db,
                            const QString &nomeStampa,
                            const QString &nomeCampo,
                            const QVariant &valore);
// A body field: each placement moved down by `scostamento` mm (the current body line).
void StampaCampoParametricoCorpo(clsVelograf &stampa,
                                 DatabaseAzienda &db,
                                 const QString &nomeStampa,
                                 const QString &nomeCampo,
                                 const QVariant &valore,
                                 double scostamento);
void DisegnaCampoParametrico(clsCampoParametrico &campo,
                             clsVelograf &stampa,
                             const std::optional<QVariant> &valore,
                             double origineX,
                             double origineY);
// A numeric text through a mask ("1234,5" with "##,###,###,##0.00" gives "1.234,50"); any
// other value comes back unchanged.
QString FormattaConMaschera(const QString &valore, const QString &maschera);

// The folder of the company's layout pictures.
QString CartellaGraficaStampe();
// A layout picture: the stored path, else a file of that name in the pictures' folder (paths
// written on another system included); a null image when neither opens.
QImage ImmagineGraficaStampa(const QString &file);
// A stored fill colour: an RGB long, red in the low byte.
QRgb ColoreGraficaStampa(qint64 colore);
// The character of a graphic object's row (Courier New 8 when unset).
void ImpostaCarattereGrafica(clsVelograf &stampa, const Query &riga);
