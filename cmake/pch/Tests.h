// Precompiled for tests and benchmarks.
#pragma once

#include "../../tests/Support/Printers.h"
#include "Widgets.h"

#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
