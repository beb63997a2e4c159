# Changes to the framework's modules, made in copies in the build tree: the
# framework's own folder is never touched and nothing of it is committed. Every
# build includes this once the framework is found; the Windows set-up adds its
# own changes with the same function. Once every change is declared,
# pel_make_patched_juce_modules makes the copies.

set(PEL_JUCE_PATCHED ${CMAKE_BINARY_DIR}/juce-modules)

# Declares that the framework's module MODULE is compiled from a copy in the
# build tree in whose FILE (a path inside the module) the text OLD, found
# exactly once, becomes NEW. Several changes may go to one module or one file;
# each applies to the text that the ones before it left.
#     pel_patch_juce_module(MODULE FILE OLD NEW)
function(pel_patch_juce_module module file old new)
    set(key "PEL_JUCE_PATCH ${module}/${file}")
    get_property(patched GLOBAL PROPERTY "${key}" SET)
    if(patched)
        get_property(original GLOBAL PROPERTY "${key}")
    else()
        file(READ ${JUCE_MODULES_DIR}/${module}/${file} original)
        set_property(GLOBAL APPEND PROPERTY "PEL_JUCE_PATCHED_FILES ${module}" ${file})
    endif()
    string(FIND "${original}" "${old}" first)
    string(FIND "${original}" "${old}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "${JUCE_MODULES_DIR}/${module}/${file} no longer has, once, the text this build replaces")
    endif()
    string(REPLACE "${old}" "${new}" wanted "${original}")
    set_property(GLOBAL PROPERTY "${key}" "${wanted}")
    get_property(modules GLOBAL PROPERTY PEL_JUCE_PATCHED_MODULES)
    if(NOT module IN_LIST modules)
        set_property(GLOBAL APPEND PROPERTY PEL_JUCE_PATCHED_MODULES ${module})
    endif()
endfunction()

# Makes the copy of every module that a change was declared for, and has every
# target of the module (the wrapper targets of the plug-in client among them)
# compile from it. The copy is made again whenever any of its files differs
# from what it should be, the framework's file or its changed text, or a file
# is missing or left over: after an update of the framework, a change here,
# or a copy cut short.
function(pel_make_patched_juce_modules)
    get_property(modules GLOBAL PROPERTY PEL_JUCE_PATCHED_MODULES)
    get_directory_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} BUILDSYSTEM_TARGETS)
    foreach(module IN LISTS modules)
        set(source ${JUCE_MODULES_DIR}/${module})
        set(copy ${PEL_JUCE_PATCHED}/${module})
        get_property(changed GLOBAL PROPERTY "PEL_JUCE_PATCHED_FILES ${module}")

        file(GLOB_RECURSE originals RELATIVE ${source} LIST_DIRECTORIES FALSE ${source}/*)
        set(copies "")
        if(IS_DIRECTORY ${copy})
            file(GLOB_RECURSE copies RELATIVE ${copy} LIST_DIRECTORIES FALSE ${copy}/*)
        endif()
        list(SORT originals)
        list(SORT copies)
        set(current TRUE)
        if(NOT originals STREQUAL copies)
            set(current FALSE)
        endif()
        foreach(name IN LISTS originals)
            if(NOT current)
                break()
            endif()
            if(name IN_LIST changed)
                get_property(wanted GLOBAL PROPERTY "PEL_JUCE_PATCH ${module}/${name}")
                string(SHA256 wantedDigest "${wanted}")
            else()
                file(SHA256 ${source}/${name} wantedDigest)
            endif()
            file(SHA256 ${copy}/${name} copyDigest)
            if(NOT copyDigest STREQUAL wantedDigest)
                set(current FALSE)
            endif()
        endforeach()

        if(NOT current)
            file(REMOVE_RECURSE ${copy})
            file(COPY ${source} DESTINATION ${PEL_JUCE_PATCHED})
            foreach(name IN LISTS changed)
                get_property(wanted GLOBAL PROPERTY "PEL_JUCE_PATCH ${module}/${name}")
                file(WRITE ${copy}/${name} "${wanted}")
            endforeach()
        endif()

        # Every property of the module's targets that names its folder.
        foreach(target IN LISTS targets)
            if(NOT target MATCHES "^${module}(_.+)?$")
                continue()
            endif()
            foreach(property INTERFACE_SOURCES INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS
                             INTERFACE_JUCE_MODULE_PATH INTERFACE_INCLUDE_DIRECTORIES)
                get_target_property(value ${target} ${property})
                if(value)
                    string(REPLACE "${JUCE_MODULES_DIR}" "${PEL_JUCE_PATCHED}" value "${value}")
                    set_target_properties(${target} PROPERTIES ${property} "${value}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()

# Every module includes <juce_core/juce_core.h> and its like from the one
# folder that holds them all; this folder comes first for every target. It is
# no system folder here, since the compiler searches those only after all
# others; a target that names it again as a system folder still has it as one.
include_directories(BEFORE ${PEL_JUCE_PATCHED})

# The VST3 wrapper copies each bus's channel mapping, a vector, while it sets
# up the input channels: one allocation on the audio thread in every process
# call. A reference does the same without it.
pel_patch_juce_module(juce_audio_processors format_types/juce_VST3Common.h
    "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];")

# "Bypass" and the enable it inverts are two host parameters over one value,
# and the host must show each as the other inverted, however one changes: by
# the host's own controls, by its automation, or in the plug-in's window. It
# may hear of the other only as a value to show, never as an edit: an edit
# (performEdit) is what a host records as the user's move and plays back to
# the processor, late, over newer automation. Nor as a request to read every
# value again: a host may answer that by playing back to the processor every
# controller value that differs from its own, and the controller can hold an
# older value than the host's, until the host's next block or main-thread tick
# brings it there. These changes let the processor name the parameter that
# shows the same value as another (a VST3 client extension), and let the
# wrapper keep the controller's two in step.
pel_patch_juce_module(juce_audio_processors utilities/juce_VST3ClientExtensions.h [=[
namespace juce
{
]=] [=[
namespace juce
{

class AudioProcessorParameter;
]=])
pel_patch_juce_module(juce_audio_processors utilities/juce_VST3ClientExtensions.h [=[
    virtual bool getPluginHasMainInput() const  { return true; }
]=] [=[
    virtual bool getPluginHasMainInput() const  { return true; }

    /** For a parameter whose value another one shows in another form, as a
        bypass shows an enable inverted: that other parameter, with the
        normalised value it shows while `written` holds `value`. Null when no
        other parameter shows it. Called on the host's thread, inside its
        calls to the controller: it computes and changes nothing.
    */
    virtual AudioProcessorParameter* getPartnerParameter (AudioProcessorParameter& /*written*/,
                                                          float /*value*/,
                                                          float& /*partnerValue*/)  { return nullptr; }
]=])

# The controller's value of a parameter, taken without writing it to the
# processor; and the partner of each value that the host sets in the
# controller (setParamNormalized), or that the window notifies on the message
# thread, takes its value in the same call: whether or not the transport
# plays, when the controller keeps the host's value for the next block, and
# whether or not the processor runs.
pel_patch_juce_module(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp [=[
            return anyUpdated;
        }
]=] [=[
            return anyUpdated;
        }

        void show (Vst::ParamValue v)
        {
            if (v != valueNormalized)
            {
                valueNormalized = v;
                changed();
            }
        }
]=])
pel_patch_juce_module(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp [=[
    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;

        if (MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized
            EditController::setParamNormalized (vstParamId, newValue);
            performEdit (vstParamId, newValue);
        }
]=] [=[
    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        const auto result = EditController::setParamNormalized (tag, value);

        if (result == kResultTrue)
            showPartnerOf (tag);

        return result;
    }

    void showPartnerOf (Vst::ParamID written)
    {
        auto* extensions = dynamic_cast<VST3ClientExtensions*> (getPluginInstance());
        auto* param = audioProcessor != nullptr ? audioProcessor->getParamForVSTParamID (written) : nullptr;

        if (extensions == nullptr || param == nullptr)
            return;

        float partnerValue = 0.0f;
        auto* partner = extensions->getPartnerParameter (*param, (float) EditController::getParamNormalized (written),
                                                         partnerValue);

        if (partner == nullptr)
            return;

        for (auto id : audioProcessor->getParamIDs())
            if (audioProcessor->getParamForVSTParamID (id) == partner)
                if (auto* shown = dynamic_cast<Param*> (getParameterObject (id)))
                    shown->show (partnerValue);
    }

    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;

        if (! inProcessCall && MessageManager::getInstance()->isThisTheMessageThread())
        {
            // NB: Cubase has problems if performEdit is called without setParamNormalized
            EditController::setParamNormalized (vstParamId, newValue);
            showPartnerOf (vstParamId);
            performEdit (vstParamId, newValue);
        }
]=])

# What a parameter notifies inside a process call is a value that the
# processor changed itself: the wrapper hands it to the host through the
# call's output parameter changes, as it already does on any thread but the
# message thread. A host that processes on its message thread (offline, or a
# validator) would otherwise hear it as an edit.
pel_patch_juce_module(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp [=[
static thread_local bool inParameterChangedCallback = false;
]=] [=[
static thread_local bool inParameterChangedCallback = false;
static thread_local bool inProcessCall = false;
]=])
pel_patch_juce_module(juce_audio_plugin_client VST3/juce_VST3_Wrapper.cpp [=[
    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
]=] [=[
    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        const ScopedValueSetter<bool> processCall { inProcessCall, true };
]=])

# The framework's VST3 host, which the tests and the project's own host
# program use, hands a plug-in's output parameter changes to the plug-in's
# controller only. A workstation also shows them as the parameters' values;
# so does this host, without telling the processor again.
pel_patch_juce_module(juce_audio_processors format_types/juce_VST3PluginFormat.cpp [=[
        outputParameterChanges->forEach ([&] (Steinberg::int32 index, float value)
        {
            parameterDispatcher.push (index, value);
        });
]=] [=[
        outputParameterChanges->forEach ([&] (Steinberg::int32 index, float value)
        {
            cachedParamValues.setWithoutNotifying (index, value);
            parameterDispatcher.push (index, value);
        });
]=])

# The POSIX lock between processes (the preferences' and the presets file's)
# takes an fcntl lock on a file that it opens for writing. Where that open
# fails (a file that root left, or another user made) it reports the lock as
# taken, and an fcntl lock belongs to the process, so that two locks of one
# process never exclude each other. Here it takes a flock, which belongs to
# the open file and needs only read access, on the file that the lock's name
# gives (an absolute name is that file); a file that cannot be opened takes no
# lock. The file is made readable by all, so that a lock file that root made
# still serves the user, and it is never removed: removing a lock file lets a
# process that opens it anew take a second lock while the first one holds.
pel_patch_juce_module(juce_core native/juce_posix_SharedCode.h [=[
    bool createLockFile (const File& file, int timeOutMillisecs)
    {
        file.create();
        handle = open (file.getFullPathName().toUTF8(), O_RDWR);

        if (handle != 0)
        {
            struct flock fl;
            zerostruct (fl);

            fl.l_whence = SEEK_SET;
            fl.l_type = F_WRLCK;

            auto endTime = Time::currentTimeMillis() + timeOutMillisecs;

            for (;;)
            {
                auto result = fcntl (handle, F_SETLK, &fl);

                if (result >= 0)
                    return true;

                auto error = errno;

                if (error != EINTR)
                {
                    if (error == EBADF || error == ENOTSUP)
                        return false;

                    if (timeOutMillisecs == 0
                         || (timeOutMillisecs > 0 && Time::currentTimeMillis() >= endTime))
                        break;

                    Thread::sleep (10);
                }
            }
        }

        closeFile();
        return true; // only false if there's a file system error. Failure to lock still returns true.
    }

    void closeFile()
    {
        if (handle != 0)
        {
            struct flock fl;
            zerostruct (fl);

            fl.l_whence = SEEK_SET;
            fl.l_type = F_UNLCK;

            while (! (fcntl (handle, F_SETLKW, &fl) >= 0 || errno != EINTR))
            {}

            close (handle);
            handle = 0;
        }
    }
]=] [=[
    static int openLockFile (const char* path)
    {
        auto fd = open (path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd >= 0)
            fchmod (fd, 0644);
        else if (errno == EEXIST && (fd = open (path, O_RDWR | O_CLOEXEC)) < 0 && errno == EACCES)
            fd = open (path, O_RDONLY | O_CLOEXEC);

        if (fd == 0) // 0 stands for no file here
        {
            const auto moved = fcntl (fd, F_DUPFD_CLOEXEC, 1);
            close (fd);
            fd = moved;
        }

        return fd;
    }

    bool createLockFile (const File& file, int timeOutMillisecs)
    {
        const auto fd = openLockFile (file.getFullPathName().toUTF8());

        if (fd < 0)
            return false;

        const auto endTime = Time::currentTimeMillis() + timeOutMillisecs;

        for (;;)
        {
            if (flock (fd, LOCK_EX | LOCK_NB) == 0)
            {
                handle = fd;
                return true;
            }

            const auto error = errno;

            if (error == EINTR)
                continue;

            if (error != EWOULDBLOCK || timeOutMillisecs == 0
                 || (timeOutMillisecs > 0 && Time::currentTimeMillis() >= endTime))
                break;

            Thread::sleep (10);
        }

        close (fd);
        return false;
    }

    void closeFile()
    {
        if (handle != 0)
        {
            flock (handle, LOCK_UN);
            close (handle);
            handle = 0;
        }
    }
]=])
