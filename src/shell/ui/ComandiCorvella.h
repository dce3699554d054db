#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class BarraComandiQt;
class EsecutoreComandi;
class QMainWindow;
class QMdiArea;

// The command bar and the commands of the main window: the bar built from its table, the
// dispatcher, the user's rights on the bar, the custom buttons and the main window's own small
// actions (arranging windows, the manual, the print and e-invoice file managers, Norvatel).
class ComandiCorvella : public QObject
{
    Q_OBJECT
public:
    ComandiCorvella(QMainWindow *finestra, QMdiArea *area);

    BarraComandiQt &barra() const { return *m_barra; }
    EsecutoreComandi &esecutore() const { return *m_esecutore; }

    // The tools whose command can run here enabled, the others disabled.
    void aggiornaDisponibilita();
    void Esegui_Comando_Form(const QString &comando);
    int FormAperte() const;
    void Set_Layout_Autorizzazioni_Utente();
    void Set_Layout_Pulsanti_Personalizzati();
    void ComandoPersonalizzato(int numero);
    void EseguiComandoPersonalizzato(const QString &comando, const QString &parametro);
    void EseguiReportPersonalizzato(const QString &fileReport);

    // The company's SDI folder: the personal path when set, else <base>/SDI_FILES/<code>, with
    // the outgoing sub-folder of index 1 or 2.
    static QString cartellaArchiviSDI(const QString &base);
    static QString percorsoArchivioSDI(const QString &codiceAzienda, const QString &base, const QString &indice);
    // Starts a program with its arguments (no shell) or opens a document or address with its
    // program; a missing one gives a message. False when nothing was started.
    static bool avvia(const QString &comando, const QStringList &argomenti, const QString &titolo);

private:
    void norvatel();
    // The manual of the program folder; a missing manual is reported, not passed over.
    void apriManuale();
    void affianca(Qt::Orientation direzione);
    QString titolo() const;

    QMainWindow *m_finestra;
    QMdiArea *m_area;
    BarraComandiQt *m_barra;
    EsecutoreComandi *m_esecutore;
};
