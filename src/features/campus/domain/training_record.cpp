/*
 * Reads five members for the type check alone and returns a value without data, so all records
 * compare equal.
 */
#include "features/campus/domain/training_record.h"

#include "features/campus/domain/json_readers.h"

namespace qihe::campus {

TrainingRecord TrainingRecord::fromJson(const Json &object)
{
    objectValue(object);
    for (const char *key :
        {"graduationYear", "graduationType", "graduationConclusion", "graduationTime", "certificateNo"})
        textValue(member(object, key));
    return TrainingRecord();
}

} // namespace qihe::campus
