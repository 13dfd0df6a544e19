/*
 * Builds the scenario objects that specimens request from QML, each call making a new one parented
 * to the owner passed in.
 */
#include "gallery_samples.h"

#include "campus_scenario.h"
#include "card/card_scenario.h"
#include "schedule/timetable_scenario.h"

#include <QQmlEngine>

namespace qihe::gallery {

namespace {

template <typename Scenario> QObject *made(QObject *owner)
{
    auto *scenario = new Scenario(owner);
    // QML may claim a parentless object returned by an invokable method; this keeps deletion with
    // the C++ owner.
    QQmlEngine::setObjectOwnership(scenario, QQmlEngine::CppOwnership);
    return scenario;
}

} // namespace

QObject *GallerySamples::campus(QObject *owner)
{
    return made<testing::CampusScenario>(owner);
}

QObject *GallerySamples::timetable(QObject *owner)
{
    return made<testing::TimetableScenario>(owner);
}

QObject *GallerySamples::card(QObject *owner)
{
    return made<testing::CardScenario>(owner);
}

} // namespace qihe::gallery
