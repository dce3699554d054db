#pragma once

#include "lookup/ui/RicercaDaCampo.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class GestoreCampi;
class QLineEdit;
class QWidget;

// One end of a code range of the production prints: the code upper-cased on leaving, an empty
// code empties its description, a code the archive lacks is refused with "Codice non in
// archivio." (the window's caption as title); F4 or a click on the caption opens the lookup, F3
// runs the archive's command.
class IntervalloCodici final : public QObject
{
    Q_OBJECT

public:
    using Descrivi = std::function<std::optional<QString>(const QString &codice)>;

    IntervalloCodici(QWidget *finestra,
                     GestoreCampi &campi,
                     QLineEdit *codice,
                     QLineEdit *descrizione,
                     QWidget *etichetta,
                     Descrivi descrivi,
                     const FunzioneRicerca &ricerca,
                     const QString &comandoF3);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool valida();

    QWidget *m_finestra;
    QLineEdit *m_codice;
    QLineEdit *m_descrizione;
    Descrivi m_descrivi;
    QString m_comandoF3;
};
