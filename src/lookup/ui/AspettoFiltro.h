#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QWidget>

class QLabel;
class QWidget;

// The field look of the filter windows: the focused field yellow with its text selected and
// its hint on the window's status line; leaving a field makes it white and trims its text.
class AspettoFiltro final : public QObject
{
    Q_OBJECT
public:
    AspettoFiltro(QLabel* messaggi, QObject* parent);
    void aggiungi(QWidget* campo, const QString& suggerimento = {});
    void impostaSuggerimento(QWidget* campo, const QString& s) { m_suggerimenti.insert(campo, s); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* m_messaggi;
    QHash<QObject*, QString> m_suggerimenti;
};

// Centres a window on the screen, as the library's windows do when they load.
void centraFinestra(QWidget* w);
