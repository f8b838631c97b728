// The least that a Qt program can do to put something on the screen: the floor under Vistaloom's own start.
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    window.setPalette(QColor(Qt::white));
    window.resize(window.screen()->size() * 0.8);
    window.show();
    return QApplication::exec();
}
